#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class TilemapRenderer;
}  // namespace engine
class Item;

// On the strip's template: the area the map is drawn in ("Content_Map").
class RecapStrip : public engine::Component {
 public:
  engine::GameObject* map = nullptr;
};

// The recap strip of the clear and fail boxes: the whole stage in one line, drawn from its
// ground tiles, with the coins and bears this run missed (those found in an earlier run
// paler) and, on a fail, where the cat was lost.
//
// PlayManager adds it at set-up; it looks at the stage once when it starts (the coins and
// bears and the ground layers) and then does nothing until a box opens: no hook runs
// during play. Show builds the strip once, as UI images under the box. What each run
// found is kept per player in "Datas/Found_<platform>_<id>.json" ({"Stage1": {"coins":
// [[x, y], …], "bears": […]}}, positions in tenths of a world unit), written atomically
// when a box opens.
class StageRecap : public engine::Component {
 public:
  static constexpr char kTemplate[] = "Prefabs/Play/RecapStrip";
  // Marks, by what they stand for.
  enum class Mark { MissedCoin, MissedCoinFoundBefore, MissedBear, MissedBearFoundBefore, Lost };

  struct Pickup {
    engine::GameObject* object = nullptr;
    engine::Vec2 position;
    bool isBear = false;
  };
  struct Shown {
    Mark mark;
    engine::Vec2 position;  // world
  };

  // Builds the strip under `box` (the clear canvas or the fail pop-up) and records what
  // this run found. `lostAt`: where the cat was lost, on a fail. Once per run; a second
  // call does nothing.
  void Show(engine::GameObject* box, std::optional<engine::Vec2> lostAt);

  // What the last Show marked (tests).
  const std::vector<Shown>& shown() const { return shown_; }
  const std::vector<Pickup>& pickups() const { return pickups_; }

  static std::string FoundFilePath();

  void OnStart() override;

 private:
  struct Found {
    std::vector<std::pair<int, int>> coins;
    std::vector<std::pair<int, int>> bears;
  };
  static std::pair<int, int> Key(engine::Vec2 position);
  void DrawGround(engine::GameObject* map, engine::Vec2 worldMin, engine::Vec2 worldSize, engine::Vec2 stripSize);

  std::vector<Pickup> pickups_;
  std::vector<engine::TilemapRenderer*> ground_;
  std::vector<Shown> shown_;
  bool done_ = false;
};
