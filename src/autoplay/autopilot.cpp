// The autopilot's eyes and hands: what it attaches to and looks at, and the presses.
#include "autoplay/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "autoplay/autopilot_shared.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/tilemap_collider_2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/tilemap_renderer.h"
#include "engine/runtime/engine.h"
#include "stage/enemy.h"
#include "stage/item.h"
#include "stage/play_manager.h"
#include "stage/player.h"

using namespace autopilot;

// ---- seeing ---------------------------------------------------------------------------

bool Autopilot::Attach() {
  // Restart and the next stage load "Stage" again: new objects, so what was seen of the
  // old ones (pointers, plans, a held crouch) goes with them.
  if (sceneSerial_ != engine().sceneSerial()) {
    Forget();
    sceneSerial_ = engine().sceneSerial();
  }
  if (scene().name() != "Stage") return false;
  if (playManager_ != nullptr) return true;
  engine::GameObject* manager = scene().Find("PlayManager");
  auto* pm = manager != nullptr ? manager->GetComponent<PlayManager>() : nullptr;
  if (pm == nullptr || pm->player == nullptr || pm->mainCamera == nullptr) return false;
  cat_ = pm->player->GetComponent<Player>();
  if (cat_ == nullptr) return false;
  playManager_ = pm;
  camera_ = pm->mainCamera;
  // The drawn tile layers: solid ground, or water and spikes. (The fall zone under the
  // pits is not drawn during play; a pit is seen as a pit.)
  const int trapLayer = scene().physicsLayers().NameToLayer("Trap");
  const int groundLayer = scene().physicsLayers().NameToLayer("Ground");
  grids_.clear();
  for (engine::GameObject* object : scene().AllObjects()) {
    auto* tiles = object->GetComponent<engine::TilemapRenderer>();
    auto* collider = object->GetComponent<engine::TilemapCollider2D>();
    if (tiles == nullptr || collider == nullptr || !tiles->enabled()) continue;
    const int layer = collider->physicsLayer();
    if (layer != trapLayer && layer != groundLayer) continue;
    Grid grid;
    grid.tiles = tiles;
    grid.trap = layer == trapLayer;
    grids_.push_back(std::move(grid));
  }
  return true;
}

void Autopilot::Forget() {
  playManager_ = nullptr;
  cat_ = nullptr;
  camera_ = nullptr;
  grids_.clear();
  occupancy_ = Occupancy{};
  view_ = View{};
  if (crouchHeld_) Hold("Crouch", false);
  hasJumpTarget_ = false;
  lastPlanStep_ = -100;
  runStep_ = -100;
  runClean_ = false;
  lastRun_ = Outcome{};
  stillX_ = 0.0f;
  stillSince_ = engine().time().time();
  lastPlaneX_.clear();
}

void Autopilot::Look() {
  view_ = View{};
  // Only what the camera shows, as a player sees it.
  const engine::Vec3 c = camera_->transform().position();
  const engine::Vec2 screen = engine().screenSize();
  const float halfH = camera_->orthographicSize;
  const float halfW = halfH * (screen.y > 0.0f ? screen.x / screen.y : 16.0f / 9.0f);
  // Everything is kept in the running direction's frame: x grows ahead of the cat.
  sign_ = cat_->directionValue < 0 ? 1.0f : -1.0f;
  view_.rect = Mirror({c.x - halfW, c.y - halfH, c.x + halfW, c.y + halfH});

  const bool canAttack = ButtonShown("Button_Attack");
  const float catX = sign_ * cat_->transform().position().x;
  const engine::PhysicsLayers& layers = scene().physicsLayers();
  // The tiles are read from the maps below; the query only brings the objects.
  const auto seen = scene().physics().OverlapBoxSkippingTileMaps({c.x, c.y}, {2.0f * halfW, 2.0f * halfH},
                                                                 0.0f, lookMask_.Get(layers));
  const uint32_t groundBit = groundMask_.Get(layers);
  const uint32_t passingBit = passingMask_.Get(layers);
  const uint32_t bulletBit = bulletMask_.Get(layers);
  std::vector<std::pair<const void*, float>> planesNow;
  for (engine::Collider2D* collider : seen) {
    engine::GameObject& object = collider->gameObject();
    if (!object.ActiveInHierarchy()) continue;
    const engine::Rect r = collider->bounds();
    const Box box = Mirror({r.x, r.y, r.x + r.width, r.y + r.height});
    const int layer = collider->physicsLayer();
    const uint32_t layerBit = layer >= 0 && layer < engine::PhysicsLayers::kMaxLayers ? 1u << layer : 0u;
    if (&object == &cat_->gameObject() || object.parent() == &cat_->gameObject()) continue;

    if (auto* item = object.GetComponent<Item>()) {
      switch (item->itemStatus) {
        case Item::Status::COIN:
          view_.targets.push_back({box, 1});
          if (DecisionLog() && item->isFirst && box.x1 < catX - 2.0f && box.x1 > catX - 2.2f) {
            engine::Log::Info("autopilot: missed coin at x=" + std::to_string(r.x) + " y=" + std::to_string(r.y));
          }
          break;
        case Item::Status::BEAR:
          view_.targets.push_back({box, 5});
          break;
        case Item::Status::BLUE_MUSHROOM:
          if (item->isFirst) view_.mushrooms.push_back({box, item->itemValue});
          break;
        case Item::Status::ARROW_SIGN:
          // The sign's x scale is the facing the cat has after it; clawed, it turns the cat.
          if (!item->isComplete) {
            const bool turns = object.transform().lossyScale().x * cat_->transform().lossyScale().x < 0.0f;
            view_.signs.push_back({box, turns});
          }
          break;
        case Item::Status::CANNON:
          view_.traps.push_back(box);  // touching it lets the boss run away
          if (!item->isComplete) view_.cannons.push_back(box);
          break;
        default:
          break;
      }
      continue;
    }
    if (auto* enemy = object.GetComponent<Enemy>()) {
      // A dog in front gets the claw; one that cannot be clawed is jumped over.
      // A dog that takes more than one claw is jumped over as well.
      if (enemy->isAlive && (!canAttack || box.x1 < catX || enemy->enemyHP > 1)) {
        view_.traps.push_back({box.x0, box.y0, box.x1, box.y1 + 0.6f});
      }
      continue;
    }
    if ((layerBit & bulletBit) != 0) {
      // A paper plane in flight; its speed from where it was one frame ago.
      float vx = -10.0f;
      for (const auto& [who, x] : lastPlaneX_) {
        const float moved = sign_ * (r.x - x);
        if (who == &object && engine().time().unscaledDeltaTime() > 0.0f && moved != 0.0f) {
          vx = moved / engine().time().unscaledDeltaTime();
        }
      }
      planesNow.emplace_back(&object, r.x);
      view_.planes.push_back({box, vx});
      continue;
    }
    if (collider->isTrigger) {
      if (object.name() != "Trap") continue;  // zones, markers
      // A crate waits unseen until the boss throws it.
      if (auto* renderer = object.GetComponent<engine::SpriteRenderer>()) {
        if (renderer->materialColor.a <= 0.0f) continue;
      }
      view_.traps.push_back(box);
      continue;
    }
    if ((layerBit & groundBit) != 0 || ((layerBit & passingBit) != 0 && object.name() == "Platform")) {
      view_.solids.push_back(box);
    }
  }
  lastPlaneX_ = std::move(planesNow);
  std::vector<std::size_t>& order = view_.targetOrder;
  order.resize(view_.targets.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return view_.targets[a].box.x0 < view_.targets[b].box.x0; });
  view_.targetReach.resize(order.size());
  float reach = -std::numeric_limits<float>::infinity();
  for (std::size_t j = 0; j < order.size(); ++j) {
    reach = std::max(reach, view_.targets[order[j]].box.x1);
    view_.targetReach[j] = reach;
  }

  // The tiles around the view, drawn for the predictions (in world x).
  const Box world{c.x - halfW, c.y - halfH, c.x + halfW, c.y + halfH};
  for (Grid& grid : grids_) {
    const engine::TilemapRenderer& t = *grid.tiles;
    const engine::Vec3 at = t.gameObject().transform().position();
    grid.left = at.x + t.origin.x;
    grid.top = at.y + t.origin.y;
    grid.cellW = t.cellSize.x;
    grid.cellH = t.cellSize.y;
    grid.invW = 1.0f / grid.cellW;
    grid.invH = 1.0f / grid.cellH;
    const float margin = 2.0f;
    grid.col0 = static_cast<int>(std::floor((world.x0 - margin - grid.left) / grid.cellW));
    grid.row0 = static_cast<int>(std::floor((grid.top - world.y1 - margin) / grid.cellH));
    grid.cols = static_cast<int>(std::ceil((world.x1 - world.x0 + 2.0f * margin) / grid.cellW)) + 2;
    grid.rows = static_cast<int>(std::ceil((view_.rect.y1 - view_.rect.y0 + 2.0f * margin) / grid.cellH)) + 2;
    grid.cells.clear();
    grid.below.clear();
  }
  Draw();
}

// ---- pressing -------------------------------------------------------------------------

bool Autopilot::ButtonShown(const char* name) const {
  engine::GameObject* button = nullptr;
  if (playManager_ != nullptr) {
    const std::string_view n = name;  // asked several times a frame: no copy
    if (n == "Button_Jump") button = playManager_->jumpButton;
    if (n == "Button_Attack") button = playManager_->attackButton;
    if (n == "Button_Crouch") button = playManager_->crouchButton;
    if (n == "Button_Hide") button = playManager_->hideButton;
  }
  return button != nullptr && button->ActiveInHierarchy();
}

void Autopilot::Tap(const std::string& button) {
  if (std::find(tapped_.begin(), tapped_.end(), button) != tapped_.end()) return;
  if (DecisionLog() && cat_ != nullptr) {
    const engine::Vec3 p = cat_->transform().position();
    engine::Log::Info("autopilot: " + button + " at x=" + std::to_string(p.x) + " y=" + std::to_string(p.y) +
                      " plan " + lastPlan_);
  }
  scene().input().InjectButton(button, true);
  tapped_.push_back(button);
  ++presses_;
}

void Autopilot::Hold(const std::string& button, bool down) {
  if (DecisionLog() && cat_ != nullptr) {
    const engine::Vec3 p = cat_->transform().position();
    engine::Log::Info("autopilot: " + button + (down ? " down" : " up") + " at x=" + std::to_string(p.x) +
                      " y=" + std::to_string(p.y));
  }
  scene().input().InjectButton(button, down);
  if (button == "Crouch") crouchHeld_ = down;
  if (button == "Hide") hideHeld_ = down;
  if (down) ++presses_;
}

void Autopilot::ReleaseTaps() {
  for (const std::string& button : tapped_) scene().input().InjectButton(button, false);
  tapped_.clear();
}
