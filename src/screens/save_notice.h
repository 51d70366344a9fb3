#pragma once

#include <string_view>

#include "data/play_info.h"
#include "engine/core/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// Tells the player when progress stops being saved, and when saving works again: a short
// line at the top of the screen, shown for kShowSeconds over every scene. It follows
// PlayInfo::GetSaveHealth and speaks only when that changes, so a disk that stays full
// gives one notice, not one per save.
//
// One notice lives for the whole run, like the audio manager: the first one created
// becomes `instance` and survives scene changes; a copy met in a later scene destroys its
// own object. Content ("Prefabs/SaveNotice"): a canvas above the scene fader holding this
// component and a child "Panel_Notice" (inactive, takes no clicks) with a label
// "Text_Notice", which the template sets as `panel` and `label`.
class SaveNotice : public engine::Component {
 public:
  static inline SaveNotice* instance = nullptr;

  engine::GameObject* panel = nullptr;
  engine::Text* label = nullptr;

  // Localization keys of the three messages.
  static constexpr std::string_view kFailedKey = "SAVE FAILED";        // a save could not be written
  static constexpr std::string_view kWorksAgainKey = "SAVE WORKS AGAIN";  // after a failure
  static constexpr std::string_view kBlockedKey = "SAVE BLOCKED";      // the save could not be read
  static constexpr float kShowSeconds = 4.0f;  // unscaled: a paused stage does not freeze it

  // The key shown now, or empty while hidden.
  std::string_view shownKey() const { return shownKey_; }

  void OnCreate() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void Show(std::string_view key);
  void Hide();

  // What the notice last told; a fresh process saves fine until shown otherwise.
  PlayInfo::SaveHealth told_ = PlayInfo::SaveHealth::Working;
  std::string_view shownKey_;
  float shownFor_ = 0.0f;  // seconds, unscaled
};
