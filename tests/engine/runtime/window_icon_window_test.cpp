// The window carries the game's icon: the window manager sees it as _NET_WM_ICON
// (under Xvfb in CI), and an icon that does not load leaves a working window.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/resources/resources.h"
#include "engine/runtime/window.h"

namespace engine {
namespace {

// Width and height of the first picture in the window's _NET_WM_ICON; {0, 0} without one.
std::pair<long, long> WindowManagerIconSize(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {0, 0};
  Display* display = info.info.x11.display;
  const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  XSync(display, False);
  if (XGetWindowProperty(display, info.info.x11.window, property, 0, 2, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) != Success ||
      data == nullptr) {
    return {0, 0};
  }
  std::pair<long, long> size{0, 0};
  if (format == 32 && count == 2) {
    const auto* values = reinterpret_cast<const long*>(data);
    size = {values[0], values[1]};
  }
  XFree(data);
  return size;
}

class WindowIcon : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display (run under xvfb-run)";
    settings.softwareRenderer = true;
    settings.vsync = false;
  }
  WindowSettings settings;
};

TEST_F(WindowIcon, TheGamesIconReachesTheWindowManager) {
  settings.iconFile = (Resources::DefaultContentDir() / "Icons" / "catdash.svg").string();
  auto window = Window::Create(settings);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->HasIcon());
  EXPECT_EQ(WindowManagerIconSize(window->sdl()), std::make_pair(256L, 256L));
}

TEST_F(WindowIcon, AnIconThatDoesNotLoadLeavesAPlainWindow) {
  settings.iconFile = (std::filesystem::temp_directory_path() / "catdash-no-such-icon.svg").string();
  auto window = Window::Create(settings);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->HasIcon());
  EXPECT_EQ(WindowManagerIconSize(window->sdl()), std::make_pair(0L, 0L));
}

}  // namespace
}  // namespace engine
