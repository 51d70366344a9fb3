#pragma once

#include "engine/core/component.h"

namespace engine {

class Button;
class GameObject;
class Text;

// The parts of the achievements list ("Prefabs/Achievements") and of one of its rows
// ("Prefabs/AchievementRow"), set by the templates; the games service fills them in.
class AchievementsView : public Component {
 public:
  Text* heading = nullptr;
  GameObject* content = nullptr;  // holds the rows, top to bottom
  Button* closeButton = nullptr;
};

class AchievementRowView : public Component {
 public:
  Text* title = nullptr;
  Text* description = nullptr;
  Text* progress = nullptr;  // "42%"
  GameObject* fill = nullptr;  // the bar's filled part, as wide as the progress
};

}  // namespace engine
