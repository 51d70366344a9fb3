#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// Small helpers the boxes of their own templates share (backups, assist).
namespace box_controls {

// Binds a click on `obj` to `action`; a missing object is logged under `owner`.
void OnClick(engine::GameObject* obj, std::string_view owner, std::string_view what, std::function<void()> action);
// The label text of the descendant `name` of `box` (nothing when either is missing).
void SetText(engine::GameObject* box, std::string_view name, const std::string& text);
// The text of a label (nothing when it is missing).
void SetText(engine::Text* label, const std::string& text);
void Show(engine::GameObject* obj, bool shown);
void PlaySound(const char* name);

}  // namespace box_controls
