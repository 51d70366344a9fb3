/*
 * Takes a picture of the room and reports the outcome in a notice. A click on the screenshot
 * button starts PictureSequence, which hides the notice, waits, checks that the screenshot mode is
 * still active, prepares the folder and hands the engine a path and a callback. The callback gets
 * an empty string on success and starts NoticeSequence; a folder failure starts the same notice
 * directly. The flag alive_ is shared with the callback, so it can tell whether the component
 * still exists.
 */
#include "room/room_picture.h"

#include <ctime>
#include <filesystem>
#include <utility>

#include "data/common.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "engine/ui/text.h"
#include "platform/user_folders.h"
#include "screens/box_controls.h"

namespace {

constexpr std::string_view kOwner = "RoomPicture";

// Eight digits, a dash and six digits make 15 characters plus the terminator, so 32 bytes are
// enough.
std::string LocalStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

ENGINE_REGISTER_COMPONENT(RoomPicture, Field("notice", &RoomPicture::notice),
                          Field("noticeText", &RoomPicture::noticeText),
                          Field("screenshotMode", &RoomPicture::screenshotMode),
                          Field("screenshotButton", &RoomPicture::screenshotButton));

// The stamp is read once, so all candidates share it. Nothing is created here: the name is free
// only until something writes it.
std::string RoomPicture::NextPictureName(const std::string& folder) {
  const std::string base = folder + "/Room-" + LocalStamp();
  std::error_code error;
  for (int count = 1;; ++count) {
    std::string candidate = base + (count == 1 ? "" : "-" + std::to_string(count)) + ".png";
    // This overload does not throw; on a file system error it returns false and the candidate is
    // used.
    if (!std::filesystem::exists(candidate, error)) return candidate;
  }
}

void RoomPicture::OnStart() {
  box_controls::OnClick(screenshotButton, kOwner, "Button_ScreenShot", [this] { TakePicture(); });
  box_controls::Show(notice, false);
}

void RoomPicture::OnDestroy() { *alive_ = false; }

void RoomPicture::TakePicture() { StartSequence(PictureSequence()); }

engine::Sequence RoomPicture::PictureSequence() {
  // 1. The menus out of the way, and no notice of an earlier picture in this one.
  if (noticeSequence_) StopSequence(noticeSequence_);
  box_controls::Show(notice, false);
  co_await engine::WaitUnscaled(kSettleSeconds);
  // 2. The player may have left the mode meanwhile: then there is nothing to take.
  if (screenshotMode != nullptr && !screenshotMode->activeSelf()) co_return;
  // 3. The folder; then the main loop draws and writes the frame.
  const std::string pictures = engine::UserFolders::Pictures();
  if (pictures.empty()) {
    engine::Log::Error("Picture not saved: no pictures folder (neither xdg-user-dir nor HOME)");
    noticeSequence_ = StartSequence(NoticeSequence(Common::GetLocalizedText(kFailedKey)));
    co_return;
  }
  const std::string folder = pictures + "/" + kSubfolder;
  std::error_code error;
  // An existing folder is no error here, so the check below sees only real failures.
  std::filesystem::create_directories(folder, error);
  if (error) {
    engine::Log::Error("Picture not saved: cannot create " + engine::Log::Escaped(folder) + ": " + error.message());
    noticeSequence_ = StartSequence(NoticeSequence(Common::GetLocalizedText(kFailedKey)));
    co_return;
  }
  const std::string path = NextPictureName(folder);
  // The callback may run after this coroutine has ended, so it holds its own path and flag, and
  // tests the flag before it touches any member.
  engine().RequestPicture({path, [this, alive = alive_, path](const std::string& failure) {
                             if (!*alive) return;
                             std::string text;
                             if (failure.empty()) {
                               engine::Log::Info("Picture saved: " + engine::Log::Escaped(path));
                               text = Common::GetLocalizedText(kSavedKey) + "\n" + path;
                             } else {
                               engine::Log::Error("Picture not saved: " + failure);
                               text = Common::GetLocalizedText(kFailedKey);
                             }
                             // The handle lets the next picture stop this notice; otherwise the
                             // old sequence's final hide could cut a newer notice short.
                             noticeSequence_ = StartSequence(NoticeSequence(std::move(text)));
                           }});
}

// The text is taken by value so that the coroutine owns it.
engine::Sequence RoomPicture::NoticeSequence(std::string text) {
  if (noticeText != nullptr) noticeText->text = text;
  box_controls::Show(notice, true);
  co_await engine::WaitUnscaled(kNoticeSeconds);
  box_controls::Show(notice, false);
}
