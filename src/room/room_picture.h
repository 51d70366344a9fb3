#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/sequence.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The room as a wallpaper: entering the room's screenshot mode ("Button_ScreenShot")
// takes a picture of the room at the window's resolution, once the menus have slid out of
// the way, into the pictures folder (engine::UserFolders::Pictures()) under "Catdash/",
// and says on screen where it went (or that it could not be saved).
//
// Content: the template "Prefabs/Room/PictureNotice" carries this component on its root
// and Panel_Picture_Notice with Text_Notice, which it sets as `notice` and `noticeText`;
// the scene sets "Button_ScreenShot" and "Panel_ScreenShot" (the room's own screenshot
// mode) on the instance.
class RoomPicture : public engine::Component {
 public:
  static constexpr std::string_view kSavedKey = "PICTURE SAVED";
  static constexpr std::string_view kFailedKey = "PICTURE FAILED";
  static constexpr char kSubfolder[] = "Catdash";
  // Unscaled seconds: the room's menus slide away in 0.3 s first.
  static constexpr float kSettleSeconds = 0.5f;
  static constexpr float kNoticeSeconds = 3.0f;

  // The picture file a new picture would get in `folder` ("Room-YYYYMMDD-HHMMSS.png",
  // local time, "-2", "-3", … when taken).
  static std::string NextPictureName(const std::string& folder);

  engine::GameObject* notice = nullptr;          // "Panel_Picture_Notice"
  engine::Text* noticeText = nullptr;            // its "Text_Notice"
  engine::GameObject* screenshotMode = nullptr;  // the room's "Panel_ScreenShot"
  engine::GameObject* screenshotButton = nullptr;  // the room's "Button_ScreenShot"

  void TakePicture();
  void OnStart() override;
  void OnDestroy() override;

 private:
  engine::Sequence PictureSequence();
  engine::Sequence NoticeSequence(std::string text);

  engine::SequenceHandle noticeSequence_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
