/*
 * Compares the stage's pick-ups at the start with those left at the end, and draws the missed ones
 * on a small strip map. The start step notes the pick-ups' positions and the ground layers while
 * the stage is still whole. Show then sorts out what was missed, merges the finds into the
 * player's JSON file, and draws the ground and the marks. Rounded positions identify a pick-up
 * from one run to the next. The file is written before the strip is built, so a missing template
 * does not lose the finds.
 */
#include "stage/stage_recap.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <unordered_set>

#include "data/play_info.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/tilemap_collider_2d.h"
#include "engine/render/tilemap_renderer.h"
#include "engine/runtime/engine.h"
#include "engine/ui/image.h"
#include "platform/atomic_file.h"
#include "platform/data_folder.h"
#include "stage/item.h"

namespace {

constexpr std::size_t kMaxFoundFileBytes = 1024 * 1024;
constexpr float kCoinMarkSize = 3.0f;    // canvas units
constexpr float kBearMarkSize = 5.0f;
constexpr float kLostMarkWidth = 2.0f;
const engine::Color kGroundColor{0.42f, 0.60f, 0.29f, 1.0f};
const engine::Color kMissedCoinColor{1.0f, 0.80f, 0.20f, 1.0f};
const engine::Color kFoundCoinColor{1.0f, 0.95f, 0.80f, 0.45f};
const engine::Color kMissedBearColor{0.55f, 0.35f, 0.17f, 1.0f};
const engine::Color kFoundBearColor{0.85f, 0.78f, 0.72f, 0.5f};
const engine::Color kLostColor{0.95f, 0.25f, 0.25f, 1.0f};

// `at` is the centre of the box, measured from the parent's lower left corner, because the anchors
// sit there and the pivot is in the middle. The image takes no raycasts, so it does not block the
// interface below it.
engine::GameObject& Box(engine::Scene& scene, engine::GameObject* parent, const std::string& name, engine::Vec2 at,
                        engine::Vec2 size, engine::Color color) {
  engine::GameObject& obj = scene.CreateObject(name, parent);
  engine::RectTransform& rect = obj.AddRectTransform();
  rect.SetAnchorMin({0.0f, 0.0f});
  rect.SetAnchorMax({0.0f, 0.0f});
  rect.SetPivot({0.5f, 0.5f});
  rect.SetAnchoredPosition(at);
  rect.SetSizeDelta(size);
  auto* image = obj.AddComponent<engine::Image>();
  image->color = color;
  image->raycastTarget = false;
  return obj;
}

// Returns a JSON object in every case, so the caller can index it without a check. A missing file
// is normal and stays silent; the other failures are logged and count as nothing found.
nlohmann::json ReadFound(const std::string& path) {
  const engine::AtomicFile::ReadResult file = engine::AtomicFile::Read(path, kMaxFoundFileBytes);
  if (file.problem == engine::AtomicFile::Problem::Missing) return nlohmann::json::object();
  if (!file.error.empty()) {
    engine::Log::Error("Found items not read: " + file.error);
    return nlohmann::json::object();
  }
  // The last argument turns exceptions off: broken text gives a discarded value, which the object
  // test below catches.
  nlohmann::json document = nlohmann::json::parse(file.bytes.begin(), file.bytes.end(), nullptr, false);
  if (!document.is_object()) {
    engine::Log::Error("Found items not read: " + engine::Log::Escaped(path) + " is not a JSON object");
    return nlohmann::json::object();
  }
  return document;
}

// Reads the pairs listed under `kind` and skips malformed entries: [[12,-5],[3],["a",1]] gives
// only (12,-5). A missing or wrong list gives an empty set.
std::set<std::pair<int, int>> Positions(const nlohmann::json& stage, const char* kind) {
  std::set<std::pair<int, int>> out;
  const auto list = stage.is_object() ? stage.find(kind) : stage.end();
  if (!stage.is_object() || list == stage.end() || !list->is_array()) return out;
  for (const auto& at : *list) {
    if (at.is_array() && at.size() == 2 && at[0].is_number_integer() && at[1].is_number_integer()) {
      out.insert({at[0].get<int>(), at[1].get<int>()});
    }
  }
  return out;
}

}  // namespace

ENGINE_REGISTER_COMPONENT(StageRecap);
ENGINE_REGISTER_COMPONENT(RecapStrip, Field("map", &RecapStrip::map));

std::string StageRecap::FoundFilePath() {
  return engine::DataFolder::Path() + "/Datas/Found_" + PlayInfo::GetPlayerFileKey() + ".json";
}

std::pair<int, int> StageRecap::Key(engine::Vec2 position) {
  // Tenths of a unit as whole numbers, so a small float difference does not make a new pick-up:
  // 2.9999998 and 3.0 both give 30. Two pick-ups of one kind that round to the same pair share one
  // entry in the file.
  return {static_cast<int>(std::lround(position.x * 10.0f)), static_cast<int>(std::lround(position.y * 10.0f))};
}

void StageRecap::OnStart() {
  for (const char* tag : {"Coin", "Bear"}) {
    for (engine::GameObject* obj : scene().FindObjectsWithTag(tag)) {
      const engine::Vec3 at = obj->transform().position();
      // The position is copied now because the object may be gone by the time Show runs.
      pickups_.push_back({obj, {at.x, at.y}, std::string_view(tag) == "Bear"});
    }
  }
  for (engine::GameObject* obj : scene().AllObjects(true)) {
    auto* tiles = obj->GetComponent<engine::TilemapRenderer>();
    // Only tilemaps with a collider count as ground; a purely decorative layer has none and is
    // left out.
    if (tiles != nullptr && obj->GetComponent<engine::TilemapCollider2D>() != nullptr) ground_.push_back(tiles);
  }
}

void StageRecap::Show(engine::GameObject* box, std::optional<engine::Vec2> lostAt) {
  // A call without a box does not use up the single showing, since done_ is set only after this
  // test.
  if (done_ || box == nullptr) return;
  done_ = true;
  const auto stage = PlayInfo::GetCurrentStage();
  const std::string stageKey = stage != nullptr ? stage->stageName.value_or("") : "";

  // 1. What this run missed: a pick-up still there and never touched.
  std::unordered_set<const engine::GameObject*> alive;
  for (engine::GameObject* obj : scene().AllObjects(true)) {
    if (!obj->isDestroyRequested()) alive.insert(obj);
  }
  const auto missed = [&alive](const Pickup& pickup) {
    // This test must come first: the object of a collected pick-up may have been deleted, so its
    // pointer may be compared but not followed.
    if (!alive.contains(pickup.object)) return false;
    const auto* item = pickup.object->GetComponent<Item>();
    // A marker without an item (a bare tagged object) counts as missed while it stands.
    return pickup.object->activeSelf() && (item == nullptr || item->isFirst);
  };

  // 2. What earlier runs found, and this run's finds added to it.
  const std::string path = FoundFilePath();
  nlohmann::json found = ReadFound(path);
  // A reference into `found`: a stage without an entry gets one here, and what is stored in
  // `record` later is part of the dumped document.
  nlohmann::json& record = found[stageKey];
  if (!record.is_object()) record = nlohmann::json::object();
  std::set<std::pair<int, int>> coinsBefore = Positions(record, "coins");
  std::set<std::pair<int, int>> bearsBefore = Positions(record, "bears");
  // The new sets start as copies, so earlier finds stay in the file even when this run missed
  // them. The old sets are left unchanged for the foundBefore test and for the comparison before
  // saving.
  std::set<std::pair<int, int>> coinsNow = coinsBefore;
  std::set<std::pair<int, int>> bearsNow = bearsBefore;
  shown_.clear();
  for (const Pickup& pickup : pickups_) {
    const auto key = Key(pickup.position);
    const bool foundBefore = (pickup.isBear ? bearsBefore : coinsBefore).contains(key);
    if (!missed(pickup)) {
      (pickup.isBear ? bearsNow : coinsNow).insert(key);
      continue;
    }
    const Mark mark = pickup.isBear ? (foundBefore ? Mark::MissedBearFoundBefore : Mark::MissedBear)
                                    : (foundBefore ? Mark::MissedCoinFoundBefore : Mark::MissedCoin);
    shown_.push_back({mark, pickup.position});
  }
  if (lostAt) shown_.push_back({Mark::Lost, *lostAt});
  // A run that adds no new find leaves the file untouched, and without a stage name nothing is
  // written.
  if (!stageKey.empty() && (coinsNow != coinsBefore || bearsNow != bearsBefore)) {
    // The set of pairs becomes a list of two-number arrays, the form Positions reads back.
    record["coins"] = coinsNow;
    record["bears"] = bearsNow;
    const std::string text = found.dump();
    std::error_code error;
    std::filesystem::create_directories(engine::DataFolder::Path() + "/Datas", error);
    const std::string failure =
        engine::AtomicFile::Write(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!failure.empty()) engine::Log::Error("Found items not saved: " + failure);
  }

  // 3. The strip: the stage's extent from its ground layers, the ground, then the marks.
  engine::GameObject* strip = scene().Instantiate(kTemplate, box);
  const auto* view = strip != nullptr ? strip->GetComponent<RecapStrip>() : nullptr;
  engine::GameObject* map = view != nullptr ? view->map : nullptr;
  if (map == nullptr || map->rect() == nullptr || ground_.empty()) {
    engine::Log::Error("StageRecap: no strip template or no ground to draw");
    return;
  }
  // Starts inside out, so the first layer replaces both corners.
  engine::Vec2 worldMin{1e9f, 1e9f};
  engine::Vec2 worldMax{-1e9f, -1e9f};
  for (const engine::TilemapRenderer* tiles : ground_) {
    const engine::Vec3 at = tiles->gameObject().transform().position();
    const engine::Vec2 topLeft{at.x + tiles->origin.x, at.y + tiles->origin.y};
    worldMin.x = std::min(worldMin.x, topLeft.x);
    worldMax.x = std::max(worldMax.x, topLeft.x + tiles->cellSize.x * static_cast<float>(tiles->width));
    // A layer's origin is its top left corner and its rows run downwards, so the height is
    // subtracted: a top at 4 with 10 rows of 1 unit reaches down to -6.
    worldMin.y = std::min(worldMin.y, topLeft.y - tiles->cellSize.y * static_cast<float>(tiles->height));
    worldMax.y = std::max(worldMax.y, topLeft.y);
  }
  // At least 1 unit each way, so the divisions below never divide by zero.
  const engine::Vec2 worldSize{std::max(worldMax.x - worldMin.x, 1.0f), std::max(worldMax.y - worldMin.y, 1.0f)};
  const engine::Vec2 stripSize = map->rect()->sizeDelta();
  DrawGround(map, worldMin, worldSize, stripSize);
  // Maps a world point to the strip: with the left edge at -5, a width of 100 and a strip 200
  // wide, x = 45 lands at 100. The height is clamped, so a cat lost below the ground is still
  // marked within the strip.
  const auto place = [&](engine::Vec2 world) {
    return engine::Vec2{(world.x - worldMin.x) / worldSize.x * stripSize.x,
                        std::clamp((world.y - worldMin.y) / worldSize.y, 0.0f, 1.0f) * stripSize.y};
  };
  int index = 0;
  for (const Shown& shown : shown_) {
    const std::string name = "Mark_" + std::to_string(++index);
    const engine::Vec2 at = place(shown.position);
    switch (shown.mark) {
      case Mark::MissedCoin:
        Box(scene(), map, name, at, {kCoinMarkSize, kCoinMarkSize}, kMissedCoinColor);
        break;
      case Mark::MissedCoinFoundBefore:
        Box(scene(), map, name, at, {kCoinMarkSize, kCoinMarkSize}, kFoundCoinColor);
        break;
      case Mark::MissedBear:
        Box(scene(), map, name, at, {kBearMarkSize, kBearMarkSize}, kMissedBearColor);
        break;
      case Mark::MissedBearFoundBefore:
        Box(scene(), map, name, at, {kBearMarkSize, kBearMarkSize}, kFoundBearColor);
        break;
      case Mark::Lost:
        // Only the x of the loss is used; the bar spans the full height of the strip.
        Box(scene(), map, name, {at.x, stripSize.y * 0.5f}, {kLostMarkWidth, stripSize.y}, kLostColor);
        break;
    }
  }
}

void StageRecap::DrawGround(engine::GameObject* map, engine::Vec2 worldMin, engine::Vec2 worldSize,
                            engine::Vec2 stripSize) {
  // One image per run of columns whose highest ground tile is at the same height.
  int runs = 0;
  for (const engine::TilemapRenderer* tiles : ground_) {
    const engine::Vec3 at = tiles->gameObject().transform().position();
    const float left = at.x + tiles->origin.x;
    const float top = at.y + tiles->origin.y;
    int runStart = 0;
    // -1 stands for a gap without ground; flush draws nothing for it.
    int runRow = -1;
    const auto flush = [&](int endColumn) {
      if (runRow < 0 || endColumn <= runStart) return;
      const float x0 = left + tiles->cellSize.x * static_cast<float>(runStart);
      const float x1 = left + tiles->cellSize.x * static_cast<float>(endColumn);
      const float surface = top - tiles->cellSize.y * static_cast<float>(runRow);
      const float u0 = (x0 - worldMin.x) / worldSize.x * stripSize.x;
      const float u1 = (x1 - worldMin.x) / worldSize.x * stripSize.x;
      // The box reaches from the bottom of the strip up to the surface. With a surface at 1, the
      // world's bottom at -6, a world height of 10 and a strip 20 high, h is 14 and the centre 7.
      // The minimum sizes keep thin pieces visible.
      const float h = std::max((surface - worldMin.y) / worldSize.y * stripSize.y, 1.0f);
      Box(scene(), map, "Ground_" + std::to_string(++runs), {(u0 + u1) * 0.5f, h * 0.5f}, {std::max(u1 - u0, 0.5f), h},
          kGroundColor);
    };
    // Goes one column past the end, where the row stays -1, so the last run is flushed too. Top
    // rows 3, 3, none, 2 give two boxes: columns 0 to 1 at column 2, and column 3 at column 4.
    for (int column = 0; column <= tiles->width; ++column) {
      int row = -1;
      for (int y = 0; column < tiles->width && y < tiles->height; ++y) {
        if (tiles->TileAt(column, y) != engine::TilemapRenderer::kEmpty) {
          row = y;
          break;
        }
      }
      if (row != runRow) {
        flush(column);
        runStart = column;
        runRow = row;
      }
    }
  }
}
