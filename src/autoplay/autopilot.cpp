#include "autoplay/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/runtime/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/physics/tilemap_collider_2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/tilemap_renderer.h"
#include "stage/camera_controller.h"
#include "stage/enemy.h"
#include "stage/item.h"
#include "stage/play_manager.h"
#include "stage/player.h"

namespace {

// CATDASH_AUTOPILOT_LOG=1 logs every decision with the cat's position (for tuning maps).
bool DecisionLog() {
  static const bool on = std::getenv("CATDASH_AUTOPILOT_LOG") != nullptr;
  return on;
}

constexpr float kDt = engine::Time::kFixedDeltaTime;
constexpr float kSmoothTime = Player::kSmoothTime;
constexpr float kEdge = 0.02f;  // points this far inside a box test its cells

// The cat's smoothing of its run speed (player_motion.cpp), so predictions match.
float SmoothDamp(float current, float target, float& rate, float smoothTime, float dt) {
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (rate + omega * change) * dt;
  rate = (rate - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    rate = (output - target) / dt;
  }
  return output;
}

}  // namespace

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
  const uint32_t mask =
      scene().physicsLayers().LayerMask({"Ground", "Passing", "Trap", "Item", "Enemy", "Bullet"});
  const auto seen = scene().physics().OverlapBox({c.x, c.y}, {2.0f * halfW, 2.0f * halfH}, 0.0f, mask);
  const int groundLayer = scene().physicsLayers().NameToLayer("Ground");
  const int passingLayer = scene().physicsLayers().NameToLayer("Passing");
  const int bulletLayer = scene().physicsLayers().NameToLayer("Bullet");
  std::vector<std::pair<const void*, float>> planesNow;
  for (engine::Collider2D* collider : seen) {
    if (dynamic_cast<engine::TilemapCollider2D*>(collider) != nullptr) continue;
    engine::GameObject& object = collider->gameObject();
    if (!object.ActiveInHierarchy()) continue;
    const engine::Rect r = collider->bounds();
    const Box box = Mirror({r.x, r.y, r.x + r.width, r.y + r.height});
    const int layer = collider->physicsLayer();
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
    if (layer == bulletLayer) {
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
    if (layer == groundLayer || (layer == passingLayer && object.name() == "Platform")) {
      view_.solids.push_back(box);
    }
  }
  lastPlaneX_ = std::move(planesNow);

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

namespace {

// The tile layer's cells from (col0, row0) on, `cols` × `rows`, as `bit` into `cells`
// (TilemapRenderer::TileAt's answers, row by row).
void DrawTiles(const engine::TilemapRenderer& t, int col0, int row0, int cols, int rows, uint8_t bit,
               std::vector<uint8_t>& cells) {
  const int k0 = std::max(0, -col0);
  const int k1 = std::min(cols, t.width - col0);
  for (int r = 0; r < rows; ++r) {
    const int row = row0 + r;
    if (row < 0 || row >= t.height) continue;
    const std::size_t base = static_cast<std::size_t>(row) * static_cast<std::size_t>(t.width);
    uint8_t* out = cells.data() + static_cast<std::size_t>(r * cols);
    for (int k = k0; k < k1; ++k) {
      const std::size_t index = base + static_cast<std::size_t>(col0 + k);
      if (index < t.tiles.size() && t.tiles[index] != engine::TilemapRenderer::kEmpty) out[k] |= bit;
    }
  }
}

// Per column, from the bottom row of the view up: `to` where a cell with `from` is in it
// or under it.
void MarkBelow(const std::vector<uint8_t>& cells, std::vector<uint8_t>& marks, int cols, int rows, int bottom,
               uint8_t from, uint8_t to) {
  for (int k = 0; k < cols; ++k) {
    bool any = false;
    for (int r = rows - 1; r >= 0; --r) {
      const std::size_t i = static_cast<std::size_t>(r * cols + k);
      if (r <= bottom && (cells[i] & from) != 0) any = true;
      if (any) marks[i] |= to;
    }
  }
}

}  // namespace

void Autopilot::Draw() {
  Occupancy& o = occupancy_;
  o.valid = !grids_.empty();
  o.drawn = o.drawn && o.valid;
  for (const Grid& grid : grids_) {
    const Grid& g = grids_.front();
    if (grid.left != g.left || grid.top != g.top || grid.invW != g.invW || grid.invH != g.invH ||
        grid.col0 != g.col0 || grid.row0 != g.row0 || grid.cols != g.cols || grid.rows != g.rows) {
      o.valid = false;
    }
  }
  if (!o.valid) {
    o.drawn = false;
    // Layers on lattices of their own: each keeps its own copy.
    for (Grid& grid : grids_) {
      grid.cells.assign(static_cast<std::size_t>(grid.cols * grid.rows), 0);
      DrawTiles(*grid.tiles, grid.col0, grid.row0, grid.cols, grid.rows, 1, grid.cells);
      const int bottom = std::min(grid.rows - 1, static_cast<int>(std::floor((grid.top - view_.rect.y0 - kEdge) *
                                                                            grid.invH)) - grid.row0);
      grid.below.assign(grid.cells.size(), 0);
      MarkBelow(grid.cells, grid.below, grid.cols, grid.rows, bottom, 1, 1);
    }
    return;
  }
  const Grid& g = grids_.front();
  const int bottom =
      std::min(g.rows - 1, static_cast<int>(std::floor((g.top - view_.rect.y0 - kEdge) * g.invH)) - g.row0);
  // The same cells, bottom row, facing and blocks as the last look: the drawing stands
  // (the stage's tiles do not change in play).
  const auto sameBox = [](const Box& a, const Box& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
  };
  if (o.drawn && o.left == g.left && o.top == g.top && o.invW == g.invW && o.invH == g.invH &&
      o.col0 == g.col0 && o.row0 == g.row0 && o.cols == g.cols && o.rows == g.rows && o.bottom == bottom &&
      o.sign == sign_ &&
      std::equal(view_.solids.begin(), view_.solids.end(), o.solids.begin(), o.solids.end(), sameBox)) {
    return;
  }
  o.drawn = true;
  o.bottom = bottom;
  o.sign = sign_;
  o.solids = view_.solids;
  o.left = g.left;
  o.top = g.top;
  o.invW = g.invW;
  o.invH = g.invH;
  o.col0 = g.col0;
  o.row0 = g.row0;
  o.cols = g.cols;
  o.rows = g.rows;
  o.col0f = static_cast<float>(o.col0);
  o.row0f = static_cast<float>(o.row0);
  o.colsf = static_cast<float>(o.cols);
  o.rowsf = static_cast<float>(o.rows);
  o.cells.assign(static_cast<std::size_t>(o.cols * o.rows), 0);
  for (const Grid& grid : grids_) {
    DrawTiles(*grid.tiles, o.col0, o.row0, o.cols, o.rows, grid.trap ? Occupancy::kTrap : Occupancy::kSolid,
              o.cells);
  }
  MarkBelow(o.cells, o.cells, o.cols, o.rows, bottom, Occupancy::kSolid, Occupancy::kBelow);
  // The cells a block reaches into, found with the probes' own arithmetic (which keeps
  // the order of x and y), and one more on every side.
  const auto col = [&](float x) {
    return static_cast<int>(std::floor((x - o.left) * o.invW - static_cast<float>(o.col0)));
  };
  const auto row = [&](float y) {
    return static_cast<int>(std::floor((o.top - y) * o.invH - static_cast<float>(o.row0)));
  };
  for (const Box& b : view_.solids) {
    const float x0 = sign_ > 0 ? b.x0 : -b.x1;
    const float x1 = sign_ > 0 ? b.x1 : -b.x0;
    const int k0 = std::max(0, col(x0) - 1);
    const int k1 = std::min(o.cols - 1, col(x1) + 1);
    const int r0 = std::max(0, row(b.y1) - 1);
    const int r1 = std::min(o.rows - 1, row(b.y0) + 1);
    for (int r = r0; r <= r1; ++r) {
      for (int k = k0; k <= k1; ++k) o.cells[static_cast<std::size_t>(r * o.cols + k)] |= Occupancy::kBlock;
    }
  }
  o.masks = o.rows <= 64;
  if (!o.masks) return;
  o.solidRows.assign(static_cast<std::size_t>(o.cols), 0);
  o.trapRows.assign(static_cast<std::size_t>(o.cols), 0);
  o.blockRows.assign(static_cast<std::size_t>(o.cols), 0);
  for (int r = 0; r < o.rows; ++r) {
    const uint64_t bit = uint64_t{1} << r;
    for (int k = 0; k < o.cols; ++k) {
      const uint8_t c = o.Cell(k, r);
      const auto i = static_cast<std::size_t>(k);
      if ((c & Occupancy::kSolid) != 0) o.solidRows[i] |= bit;
      if ((c & Occupancy::kTrap) != 0) o.trapRows[i] |= bit;
      if ((c & Occupancy::kBlock) != 0) o.blockRows[i] |= bit;
    }
  }
}

bool Autopilot::Grid::At(float x, float y) const {
  // Inside the copied cells the offsets are positive: truncation is the floor.
  const float u = (x - left) * invW - static_cast<float>(col0);
  const float v = (top - y) * invH - static_cast<float>(row0);
  if (!cells.empty() && u >= 0.0f && v >= 0.0f && u < static_cast<float>(cols) && v < static_cast<float>(rows)) {
    return cells[static_cast<std::size_t>(static_cast<int>(v) * cols + static_cast<int>(u))] != 0;
  }
  const int col = static_cast<int>(std::floor((x - left) / cellW));
  const int row = static_cast<int>(std::floor((top - y) / cellH));
  return tiles->TileAt(col, row) != engine::TilemapRenderer::kEmpty;
}

bool Autopilot::SolidSlow(float x, float y) const {
  return Tile(sign_ * x, y, false) || InBlock(x, y);
}

bool Autopilot::Tile(float worldX, float y, bool trap) const {
  if (occupancy_.valid) {
    const int c = occupancy_.At(worldX, y);
    if (c >= 0) return (c & (trap ? Occupancy::kTrap : Occupancy::kSolid)) != 0;
  }
  for (const Grid& grid : grids_) {
    if (grid.trap == trap && grid.At(worldX, y)) return true;
  }
  return false;
}

bool Autopilot::InBlock(float x, float y) const {
  for (const Box& b : view_.solids) {
    if (x > b.x0 && x < b.x1 && y > b.y0 && y < b.y1) return true;
  }
  return false;
}

bool Autopilot::SolidBox(const Box& box) const {
  const float xs[3] = {box.x0 + kEdge, 0.5f * (box.x0 + box.x1), box.x1 - kEdge};
  const float ys[3] = {box.y0 + kEdge, 0.5f * (box.y0 + box.y1), box.y1 - kEdge};
  if (occupancy_.valid) {
    // A column per x and a row per y, then nine look-ups.
    const Occupancy& o = occupancy_;
    const int cols[3] = {o.Col(sign_ * xs[0]), o.Col(sign_ * xs[1]), o.Col(sign_ * xs[2])};
    const int rows[3] = {o.Row(ys[0]), o.Row(ys[1]), o.Row(ys[2])};
    if (std::min({cols[0], cols[1], cols[2], rows[0], rows[1], rows[2]}) >= 0) {
      if (o.masks) {
        const uint64_t probed = (uint64_t{1} << rows[0]) | (uint64_t{1} << rows[1]) | (uint64_t{1} << rows[2]);
        const auto at = [&](const std::vector<uint64_t>& m) {
          return (m[static_cast<std::size_t>(cols[0])] | m[static_cast<std::size_t>(cols[1])] |
                  m[static_cast<std::size_t>(cols[2])]) & probed;
        };
        if (at(o.solidRows) != 0) return true;
        if (at(o.blockRows) == 0) return false;
      }
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
          const uint8_t c = o.Cell(cols[i], rows[j]);
          if ((c & Occupancy::kSolid) != 0) return true;
          if ((c & Occupancy::kBlock) != 0 && InBlock(xs[i], ys[j])) return true;
        }
      }
      return false;
    }
  }
  for (float x : xs) {
    for (float y : ys) {
      if (Solid(x, y)) return true;
    }
  }
  return false;
}

bool Autopilot::TrapBox(const Box& box, float t, bool hiding) const {
  const float xs[3] = {box.x0 + kEdge, 0.5f * (box.x0 + box.x1), box.x1 - kEdge};
  const float ys[2] = {box.y0 + kEdge, box.y1 - kEdge};
  const Occupancy& o = occupancy_;
  const int cols[3] = {o.valid ? o.Col(sign_ * xs[0]) : -1, o.valid ? o.Col(sign_ * xs[1]) : -1,
                       o.valid ? o.Col(sign_ * xs[2]) : -1};
  const int rows[2] = {o.valid ? o.Row(ys[0]) : -1, o.valid ? o.Row(ys[1]) : -1};
  if (std::min({cols[0], cols[1], cols[2], rows[0], rows[1]}) >= 0) {
    if (o.masks) {
      const uint64_t probed = (uint64_t{1} << rows[0]) | (uint64_t{1} << rows[1]);
      const uint64_t m = o.trapRows[static_cast<std::size_t>(cols[0])] | o.trapRows[static_cast<std::size_t>(cols[1])] |
                         o.trapRows[static_cast<std::size_t>(cols[2])];
      if ((m & probed) != 0) return true;
    } else {
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
          if ((o.Cell(cols[i], rows[j]) & Occupancy::kTrap) != 0) return true;
        }
      }
    }
  } else {
    for (float x : xs) {
      for (float y : ys) {
        if (Tile(sign_ * x, y, true)) return true;
      }
    }
  }
  for (const Box& b : view_.traps) {
    if (box.Overlaps(b)) return true;
  }
  if (hiding) return false;  // a plane passes a hidden cat
  for (const Mover& plane : view_.planes) {
    const Box at{plane.box.x0 + plane.vx * t, plane.box.y0, plane.box.x1 + plane.vx * t, plane.box.y1};
    if (box.Overlaps(at)) return true;
  }
  return false;
}

bool Autopilot::PitBelow(float x, float y) const {
  // Nothing solid under the cat down to the bottom of the view: a pit.
  const float xs[3] = {x - kHalfWidth + kEdge, x, x + kHalfWidth - kEdge};
  const float from = y - 0.05f;
  if (from <= view_.rect.y0) return true;
  for (const Box& b : view_.solids) {
    if (b.y0 < from && b.y1 > view_.rect.y0) {
      for (float px : xs) {
        if (px > b.x0 && px < b.x1) return false;
      }
    }
  }
  for (float mx : xs) {
    if (!occupancy_.valid) break;
    const int c = occupancy_.At(sign_ * mx, from);
    if (c < 0) continue;  // beyond the drawn cells: probed below
    if ((c & Occupancy::kBelow) != 0) return false;
  }
  for (const Grid& grid : grids_) {
    if (grid.trap) continue;
    for (float mx : xs) {
      if (occupancy_.valid && occupancy_.At(sign_ * mx, from) >= 0) continue;  // looked at above
      const float px = sign_ * mx;
      const float u = (px - grid.left) * grid.invW - static_cast<float>(grid.col0);
      const float v = (grid.top - from) * grid.invH - static_cast<float>(grid.row0);
      if (u >= 0.0f && v >= 0.0f && u < static_cast<float>(grid.cols) && v < static_cast<float>(grid.rows)) {
        if (grid.below[static_cast<std::size_t>(static_cast<int>(v) * grid.cols + static_cast<int>(u))] != 0) {
          return false;
        }
        continue;
      }
      for (float probe = from; probe > view_.rect.y0; probe -= 0.5f) {
        if (Tile(px, probe, false)) return false;
      }
    }
  }
  return true;
}

// ---- predicting -----------------------------------------------------------------------

void Autopilot::StartState(int steps, SimState& s) const {
  // Filled in place: the flags keep their storage from one prediction to the next.
  const engine::Vec3 p = cat_->transform().position();
  s.x = sign_ * p.x;
  s.y = p.y;
  s.vx = cat_->rgbody != nullptr ? sign_ * cat_->rgbody->velocity().x : kRunSpeed;
  s.vy = cat_->rgbody != nullptr ? cat_->rgbody->velocity().y : 0.0f;
  s.rate = sign_ * cat_->velocity.x;
  s.face = 1.0f;
  s.turnPending = false;
  s.grounded = cat_->isGrounded;
  s.taken.assign(view_.targets.size(), false);
  s.used.assign(view_.mushrooms.size(), false);
  s.clawed.assign(view_.signs.size(), false);
  s.pendingPower = -1.0f;
  s.lastGroundY = s.y;
  s.groundedSteps = s.grounded ? kLatencySteps + 2 : 0;  // reflexes need the press's time
  s.out = Outcome{};
  s.out.takeOffX = s.x;
  s.out.surviveSteps = steps;
  s.step = 0;
}

Autopilot::Outcome Autopilot::Simulate(int jumpAt, int steps, bool holdCrouch, bool hiding, const SimState* from,
                                       std::vector<SimState>* snapshots) const {
  SimState& s = work_;
  if (from != nullptr) {
    s = *from;
  } else {
    StartState(steps, s);
  }
  // Speeds along the running direction; `face` turns to −1 when a wall or a clawed sign
  // turns the cat round.
  float& x = s.x;
  float& y = s.y;
  float& vx = s.vx;
  float& vy = s.vy;
  float& rate = s.rate;
  float& face = s.face;
  bool& turnPending = s.turnPending;
  bool& grounded = s.grounded;
  const int reflexFrom = jumpAt >= 0 ? jumpAt + 1 : kLatencySteps + kCandidates * kCandidateStride + 1;
  std::vector<bool>& taken = s.taken;
  std::vector<bool>& used = s.used;
  std::vector<bool>& clawed = s.clawed;
  float& pendingPower = s.pendingPower;
  float& lastGroundY = s.lastGroundY;
  int& groundedSteps = s.groundedSteps;
  Outcome& out = s.out;

  for (int i = s.step; i < steps; ++i) {
    // Where a later take-off would leave this run: its state, to start that one from.
    if (snapshots != nullptr && i >= kLatencySteps && (i - kLatencySteps) % kCandidateStride == 0) {
      const std::size_t k = static_cast<std::size_t>((i - kLatencySteps) / kCandidateStride);
      if (k < snapshots->size()) {
        s.step = i;
        (*snapshots)[k] = s;
      }
    }
    const float t = static_cast<float>(i + 1) * kDt;
    const float f = face;
    // The heights several probes share: under the feet, at the head.
    const ProbeRow feet = Row(y - 0.05f);
    const ProbeRow head = Row(y + 1.02f);
    // 1. Ground under the feet.
    if (vy <= 0.0f) {
      grounded = Solid(x - 0.2f, feet) || Solid(x, feet) || Solid(x + 0.2f, feet);
    }
    // 2. The planned jump, the reflex jumps after it, a mushroom's throw.
    bool jump = false;
    float power = jumpPower_;
    const bool ceiling = Solid(x - 0.3f, head) || Solid(x + 0.3f, head);
    if (grounded && i == jumpAt) {
      jump = !ceiling;
      out.takeOffX = x;
    } else if (grounded && i >= reflexFrom && !ceiling && groundedSteps > kLatencySteps + 1) {
      const bool pitAhead = !Solid(x + f * 0.55f, feet) && !Solid(x + f * 0.35f, feet);
      const bool wallAhead = (Solid(x + f * 1.2f, y + 0.3f) || Solid(x + f * 1.2f, y + 1.0f)) &&
                             !Solid(x + f * 1.2f, y + kJumpClear);
      const Box front = f > 0 ? Box{x + 0.3f, y, x + 1.3f, y + kHeight} : Box{x - 1.3f, y, x - 0.3f, y + kHeight};
      const bool ceilingAhead = Solid(x + f * 0.9f, head);
      jump = !ceilingAhead && (pitAhead || wallAhead || TrapBox(front, t, hiding));
    }
    if (pendingPower >= 0.0f) {
      jump = true;
      power = jumpPower_ + pendingPower;
      pendingPower = -1.0f;
    }
    // 3. Crouching under a ceiling (or while the autopilot holds it).
    const bool lowAhead = Solid(x + f * 0.6f, head) || Solid(x + f * 1.0f, head);
    const bool crouch = !jump && grounded && (ceiling || lowAhead || holdCrouch);
    const float height = crouch ? kCrouchHeight : kHeight;
    // 4. A wall in front of a grounded cat turns it round on its next grounded step; a
    // wall it could have jumped (a step up) counts against the run.
    if (grounded && !jump) {
      if (turnPending) {
        face = -face;
        turnPending = false;
        ++out.turns;
      } else {
        const ProbeRow check = Row(y + (crouch ? 0.3f : 1.0f));
        if (Solid(x + f * 0.6f, check) && !Solid(x + f * 0.25f, check)) {
          turnPending = true;
          if (!Solid(x + f * 0.6f, y + kJumpClear)) ++out.turns;  // a step: it should have jumped
        }
      }
      for (std::size_t k = 0; k < view_.signs.size(); ++k) {
        const Sign& sign = view_.signs[k];
        const float reach0 = f > 0 ? x + 0.15f : x - 1.05f;
        const float reach1 = f > 0 ? x + 1.05f : x - 0.15f;
        if (!clawed[k] && sign.box.x0 < reach1 && reach0 < sign.box.x1 && sign.box.y0 < y + 1.0f &&
            sign.box.y1 > y) {
          clawed[k] = true;
          // The sign sets the facing: it turns the cat only if that differs (f is the
          // facing relative to the frame the sign was seen in).
          if (sign.turns == (f > 0)) turnPending = true;
        }
      }
    }
    // 5. Motion.
    if (jump) {
      vx = 0.0f;
      vy = 0.0f;
      grounded = false;
    }
    vx = SmoothDamp(vx, crouch ? kCrouchSpeed : kRunSpeed, rate, kSmoothTime, kDt);
    if (jump) {
      // The force acts for one step, gravity in the same step.
      vy = power * Player::kJumpForceFactor / mass_ * kDt - gravity_ * kDt;
    } else if (grounded) {
      vy = 0.0f;
    } else {
      vy -= gravity_ * kDt;
    }
    x += f * vx * kDt;
    y += vy * kDt;
    // 6. Solids: land on a top, anything else is a bump.
    Box body{x - kHalfWidth, y, x + kHalfWidth, y + height};
    if (SolidBox(body)) {
      float top = std::floor(y + 0.5f);
      for (const Box& b : view_.solids) {
        if (b.y1 > y - 0.01f && b.y1 < y + 0.5f && b.x0 < body.x1 && body.x0 < b.x1) top = std::max(top, b.y1);
      }
      const Box landed{body.x0, top, body.x1, top + height};
      if (vy <= 0.0f && top >= y && top - y < 0.5f && !SolidBox(landed)) {
        y = top;
        vy = 0.0f;
        grounded = true;
        body = landed;
      } else if (!grounded && vy <= 0.0f) {
        // Falling against a wall: it slides down it.
        x -= f * vx * kDt;
        body = {x - kHalfWidth, y, x + kHalfWidth, y + height};
        if (SolidBox(body)) {
          out.surviveSteps = i;
          out.endX = x;
          break;
        }
      } else {
        out.surviveSteps = i;
        out.endX = x;
        break;
      }
    }
    // 7. Harm.
    if (grounded) lastGroundY = y;
    groundedSteps = grounded ? groundedSteps + 1 : 0;
    // Sunk below the last ground with nothing under it: a pit.
    const bool inPit = !grounded && vy < 0.0f && y < lastGroundY - 0.3f && PitBelow(x, y);
    // Falling past the bottom of a view that does not reach the map's bottom (the camera
    // is up on a ledge): what lies below is not known yet.
    if (inPit && view_.rect.y0 > 0.5f) break;
    if (TrapBox(body, t, hiding) || y < -1.0f || inPit) {
      out.surviveSteps = i;
      out.endX = x;
      break;
    }
    // 8. Mushrooms, coins and bears touched.
    for (std::size_t m = 0; m < view_.mushrooms.size(); ++m) {
      if (body.Overlaps(view_.mushrooms[m].box) && !used[m]) {
        used[m] = true;
        pendingPower = view_.mushrooms[m].power;
      }
    }
    for (std::size_t k = 0; k < view_.targets.size(); ++k) {
      if (body.Overlaps(view_.targets[k].box) && !taken[k]) {
        taken[k] = true;
        out.score += view_.targets[k].weight;
      }
    }
    // 9. Beyond the view nothing is known.
    if (face > 0 ? x > view_.rect.x1 - 0.5f : x < view_.rect.x0 + 0.5f) break;
  }
  return out;
}

// ---- deciding -------------------------------------------------------------------------

void Autopilot::OnFrame() {
  ReleaseTaps();
  if (!Attach()) return;
  if (playManager_->tutorialPopup != nullptr && playManager_->tutorialPopup->activeSelf()) {
    CloseHint();
    return;
  }
  if (!cat_->isPlayStage || cat_->isDie || engine().time().timeScale() <= 0.0f) return;
  Decide();
}

void Autopilot::Decide() {
  // The cat's own numbers, which its template sets (its body exists once it started).
  if (cat_->rgbody == nullptr) return;
  mass_ = cat_->rgbody->mass;
  gravity_ = -engine::PhysicsWorldDef{}.gravityY * cat_->rgbody->gravityScale;
  jumpPower_ = cat_->jumpPower;
  Look();
  const engine::Vec3 world = cat_->transform().position();
  // The cat's position in the running direction's frame (x grows ahead).
  const engine::Vec3 p{sign_ * world.x, world.y, world.z};
  const double now = engine().time().time();
  if (sign_ != planSign_) {
    // Turned round: the old plan and its outcomes were made facing the other way.
    planSign_ = sign_;
    hasJumpTarget_ = false;
    runClean_ = false;
    lastPlanStep_ = -100;
  }

  // Hide: a paper plane flying at the cat and near.
  bool wantHide = false;
  if (ButtonShown("Button_Hide")) {
    for (const Mover& plane : view_.planes) {
      const bool level = plane.box.y0 < p.y + kHeight && plane.box.y1 > p.y - 0.5f;
      if (level && plane.vx < 0.0f && plane.box.x1 > p.x - kHalfWidth - 0.3f && plane.box.x0 < p.x + kHideAhead) {
        wantHide = true;
      }
    }
  }
  if (wantHide != hideHeld_) Hold("Hide", wantHide);

  // Crouch: a low ceiling just ahead or above, or a head-high plane coming.
  bool wantCrouch = false;
  if (ButtonShown("Button_Crouch") && cat_->isGrounded) {
    for (float d : {-0.4f, 0.0f, 0.4f, 0.8f, 1.2f}) {
      if (Solid(p.x + d, p.y + 1.02f) && !Solid(p.x + d, p.y + 0.3f)) wantCrouch = true;
    }
    for (const Mover& plane : view_.planes) {
      if (wantHide) break;  // hiding, not crouching, lets it pass
      const bool headHigh = plane.box.y0 > p.y + kCrouchHeight - 0.05f && plane.box.y0 < p.y + kHeight;
      if (headHigh && plane.box.x1 > p.x - 1.0f && plane.box.x0 < p.x + 12.0f) wantCrouch = true;
    }
  }
  if (wantCrouch != crouchHeld_) Hold("Crouch", wantCrouch);

  // Claw: a dog or an unfired cannon in reach, or an arrow sign that turns the cat.
  if (ButtonShown("Button_Attack") && now - lastAttack_ > kAttackRepeatSeconds) {
    bool inReach = false;
    for (const Sign& sign : view_.signs) {
      if (sign.turns && sign.box.x0 < p.x + kSignReach && sign.box.x1 > p.x + kHalfWidth &&
          sign.box.y0 < p.y + kHeight && sign.box.y1 > p.y) {
        inReach = true;
      }
    }
    const auto seen = scene().physics().OverlapBox({world.x + sign_ * 0.5f * (kAttackNear + kAttackFar), p.y + 0.6f},
                                                   {kAttackFar - kAttackNear, 1.6f}, 0.0f,
                                                   scene().physicsLayers().LayerMask({"Enemy", "Item"}));
    for (engine::Collider2D* collider : seen) {
      engine::GameObject& object = collider->gameObject();
      if (auto* enemy = object.GetComponent<Enemy>(); enemy != nullptr && enemy->isAlive && enemy->enemyHP <= 1) {
        inReach = true;
      }
      if (auto* item = object.GetComponent<Item>();
          item != nullptr && item->itemStatus == Item::Status::CANNON && !item->isComplete) {
        inReach = true;
      }
    }
    if (inReach) {
      Tap("Attack");
      lastAttack_ = now;
    }
  }

  // Jump: plan on the ground only.
  if (!ButtonShown("Button_Jump") || !cat_->isGrounded || cat_->doJump) return;
  if (now - lastJump_ < kJumpRepeatSeconds) return;
  // An unfired cannon ahead: claw it and jump over it in one go, from where the claw
  // reaches it while the cat is still low and the jump still clears it (touching a
  // cannon lets the boss run away).
  if (ButtonShown("Button_Attack")) {
    float nearest = 1e30f;
    for (const Box& cannon : view_.cannons) {
      if (cannon.x0 > p.x + kHalfWidth) nearest = std::min(nearest, cannon.x0 - p.x);
    }
    if (nearest <= kCannonPressDistance) {
      if (now - lastAttack_ > kAttackRepeatSeconds) {
        Tap("Attack");
        lastAttack_ = now;
      }
      Tap("Jump");
      lastJump_ = now;
      hasJumpTarget_ = false;
      return;
    }
    if (nearest < kCannonPressDistance + 1.5f) return;  // no other jump on the way there
  }
  // A cat that has stood still on the ground for a moment is caught on something: jump.
  if (std::fabs(p.x - stillX_) > 0.01f) {
    stillX_ = p.x;
    stillSince_ = now;
  } else if (now - stillSince_ > kStuckSeconds) {
    Tap("Jump");
    lastJump_ = now;
    stillSince_ = now;
    return;
  }
  // "Keep running" came out clean a moment ago: what has come into view since is far
  // ahead (the view reaches about 10 units ahead, a plane or the cat cover 1 in that time).
  const int64_t step = engine().time().physicsStepCount();
  if (runClean_ && step - runStep_ < kReplanSteps) return;
  const int steps = kLatencySteps + kCandidates * kCandidateStride + kAfterSteps;
  // Without a held crouch every take-off follows "keep running" up to its step: the run
  // leaves its state there for them.
  snapshots_.assign(static_cast<std::size_t>(kCandidates), SimState{});
  const Outcome run = Simulate(-1, steps, wantCrouch, wantHide, nullptr, wantCrouch ? nullptr : &snapshots_);
  runStep_ = step;
  runClean_ = false;
  int ahead = 0;
  for (const Target& target : view_.targets) {
    if (target.box.x1 > p.x - kHalfWidth) ahead += target.weight;
  }
  if (DecisionLog() && engine().time().frameCount() % 4 == 0) {
    engine::Log::Info("autopilot: x=" + std::to_string(world.x) + " run=" + std::to_string(run.surviveSteps) + "/" +
                      std::to_string(run.score) + " ahead=" + std::to_string(ahead) + " grids=" +
                      std::to_string(grids_.size()) + " view=" + std::to_string(view_.rect.x0) + ".." +
                      std::to_string(view_.rect.x1) + " solid below=" + std::to_string(Solid(p.x, p.y - 0.05f)));
  }
  if (run.surviveSteps >= steps && run.score >= ahead) {
    hasJumpTarget_ = false;
    runClean_ = true;
    return;
  }
  // The take-offs were weighed a moment ago and the planned one (if any) is not close:
  // the plan stands for a few more steps.
  const bool targetClose = hasJumpTarget_ && jumpTargetX_ - p.x < kReplanNear;
  const bool sameRun = run.score == lastRun_.score && std::fabs(run.endX - lastRun_.endX) < 0.05f;
  if (step - lastPlanStep_ < kReplanSteps && !targetClose && sameRun) return;
  lastPlanStep_ = step;
  lastRun_ = run;
  std::vector<Outcome> jumps;
  jumps.reserve(kCandidates);
  for (int k = 0; k < kCandidates; ++k) {
    // A take-off after the step where "keep running" ends ends the same way.
    const int jumpAt = kLatencySteps + k * kCandidateStride;
    const bool samePrefix = !wantCrouch && run.surviveSteps < steps && jumpAt > run.surviveSteps;
    const SimState& from = snapshots_[static_cast<std::size_t>(k)];
    const bool shared = !wantCrouch && from.step == jumpAt;
    jumps.push_back(samePrefix ? run : Simulate(jumpAt, steps, false, wantHide, shared ? &from : nullptr));
  }
  Outcome best = jumps.front();
  for (const Outcome& o : jumps) {
    if (o.BetterThan(best)) best = o;
  }
  if (!best.BetterThan(run)) {
    hasJumpTarget_ = false;
    return;
  }
  // The widest window of best take-offs (the earlier one of two as wide): a narrow one
  // leaves no room for the press's timing.
  int first = -1;
  int last = -1;
  for (int k = 0; k < kCandidates;) {
    if (!(jumps[static_cast<std::size_t>(k)] == best)) {
      ++k;
      continue;
    }
    int end = k;
    while (end + 1 < kCandidates && jumps[static_cast<std::size_t>(end + 1)] == best) ++end;
    if (first < 0 || end - k > last - first) {
      first = k;
      last = end;
    }
    k = end + 1;
  }
  const float from = jumps[static_cast<std::size_t>(first)].takeOffX;
  const float to = jumps[static_cast<std::size_t>(last)].takeOffX;
  const bool truncated = last == kCandidates - 1 && first > 0;
  if (!hasJumpTarget_ || jumpTargetX_ < from - 0.2f || jumpTargetX_ > to + 0.2f) {
    if (truncated) {
      hasJumpTarget_ = false;
      return;
    }
    jumpTargetX_ = 0.5f * (from + to);
    hasJumpTarget_ = true;
  }
  if (DecisionLog()) {
    lastPlan_ = "run=" + std::to_string(run.surviveSteps) + "/" + std::to_string(run.score) + " best=" +
                std::to_string(best.surviveSteps) + "/" + std::to_string(best.score) + " window=" +
                std::to_string(first) + ".." + std::to_string(last) + " target=" + std::to_string(jumpTargetX_) +
                " all";
    for (const Outcome& o : jumps) lastPlan_ += " " + std::to_string(o.surviveSteps) + "/" + std::to_string(o.score);
  }
  if (first == 0 && jumps.front().takeOffX >= jumpTargetX_ - 0.07f) {
    Tap("Jump");
    lastJump_ = now;
    hasJumpTarget_ = false;
  }
}

void Autopilot::CloseHint() {
  const double now = engine().time().unscaledTime();
  if (now - lastHintPress_ < 0.3) return;
  lastHintPress_ = now;
  // The hint points at one button: the hint button, or the control the hand is on.
  if (playManager_->hintButton != nullptr && playManager_->hintButton->ActiveInHierarchy()) {
    Tap("Jump");
    return;
  }
  engine::GameObject* hand = nullptr;
  for (engine::GameObject* object : scene().AllObjects()) {
    if (object->name() == "Hand") hand = object;
  }
  const struct {
    engine::GameObject* button;
    const char* name;
    bool hold;
  } kControls[] = {{playManager_->jumpButton, "Jump", false},
                   {playManager_->attackButton, "Attack", false},
                   {playManager_->crouchButton, "Crouch", true},
                   {playManager_->hideButton, "Hide", true}};
  const char* pick = nullptr;
  bool hold = false;
  float nearest = 1e30f;
  for (const auto& control : kControls) {
    if (control.button == nullptr || !control.button->ActiveInHierarchy()) continue;
    float distance = 0.0f;
    if (hand != nullptr) {
      const engine::Vec3 a = hand->transform().position();
      const engine::Vec3 b = control.button->transform().position();
      distance = (a - b).Length();
    }
    if (distance < nearest) {
      nearest = distance;
      pick = control.name;
      hold = control.hold;
    }
  }
  if (pick == nullptr) return;
  if (hold) {
    if (std::string(pick) == "Crouch") {
      if (crouchHeld_) Hold("Crouch", false);
      Hold("Crouch", true);
    } else {
      // Held until the next decision lets it go.
      if (hideHeld_) Hold("Hide", false);
      Hold("Hide", true);
    }
  } else {
    Tap(pick);
  }
}

// ---- pressing -------------------------------------------------------------------------

bool Autopilot::ButtonShown(const char* name) const {
  engine::GameObject* button = nullptr;
  if (playManager_ != nullptr) {
    const std::string n = name;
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
