#pragma once

#include "engine/core/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The parts of the quit box ("Prefabs/QuitCanvas"), set by its template, so that a
// template without them fails to load instead of giving a box whose buttons do nothing.
// The back history wires the buttons and sets the texts when it opens the box.
class QuitBox : public engine::Component {
 public:
  engine::GameObject* okButton = nullptr;      // "Button_Ok": ends the program
  engine::GameObject* cancelButton = nullptr;  // "Button_Cancel": closes the box
  engine::Text* question = nullptr;            // "Text_Quit"
  engine::Text* okText = nullptr;              // "Text_Ok"
  engine::Text* cancelText = nullptr;          // "Text_Cancel"
};
