// Opens a real window (under Xvfb in CI), draws the demo scene and clicks its button
// with a synthetic SDL mouse event, checking what reached the screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/input_driver.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/runtime/window.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_layout.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class DemoWindow : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display (run under xvfb-run)";
    WindowSettings settings;
    settings.softwareRenderer = true;
    settings.vsync = false;
    window = Window::Create(settings);
    ASSERT_NE(window, nullptr);
    renderer = std::make_unique<SceneRenderer>(window->renderer(), [this] { return window->Viewport(); });
    driver = std::make_unique<InputDriver>(engine, window.get());
    engine.SetFrameRenderer(renderer.get());
    engine.SetFrameInput(driver.get());
    ASSERT_TRUE(engine.LoadSceneNow("Demo"));
    Frame();
  }
  void TearDown() override {
    engine.SetFrameRenderer(nullptr);
    engine.SetFrameInput(nullptr);
  }

  void Frame() {
    engine.RunFrame(kFrame);
    SDL_Rect view = window->Viewport();
    pixels.assign(static_cast<size_t>(view.w) * static_cast<size_t>(view.h), 0);
    ASSERT_EQ(SDL_RenderReadPixels(window->renderer(), &view, SDL_PIXELFORMAT_ARGB8888, pixels.data(), view.w * 4), 0)
        << SDL_GetError();
    width = view.w;
    SDL_RenderPresent(window->renderer());
  }
  // Pixel at view pixels with y up (UI world space).
  SDL_Color At(Vec2 p) const {
    int height = static_cast<int>(pixels.size()) / width;
    Uint32 v = pixels[static_cast<size_t>(height - 1 - static_cast<int>(p.y)) * static_cast<size_t>(width) +
                      static_cast<size_t>(p.x)];
    return SDL_Color{static_cast<Uint8>(v >> 16), static_cast<Uint8>(v >> 8), static_cast<Uint8>(v), 255};
  }
  Vec2 Center(const char* path) {
    GameObject* g = engine.scene().Find(path);
    EXPECT_NE(g, nullptr) << path;
    return g != nullptr ? UiLayout::ScreenCenter(*g) : Vec2{};
  }
  void Mouse(Uint32 type, Vec2 screen) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window->sdl());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    int height = window->Viewport().h;
    e.button.x = static_cast<int>(screen.x);
    e.button.y = height - static_cast<int>(screen.y);
    // The display's real pointer goes there too, so motion the X server reports (other
    // windows of a shared display come and go) agrees with the synthetic press.
    SDL_WarpMouseInWindow(window->sdl(), e.button.x, e.button.y);
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_MOUSEMOTION);
    SDL_PushEvent(&e);
  }

  Engine engine;
  Input& input = engine.input();
  std::unique_ptr<Window> window;
  std::unique_ptr<SceneRenderer> renderer;
  std::unique_ptr<InputDriver> driver;
  std::vector<Uint32> pixels;
  int width = 1;
};

TEST_F(DemoWindow, DrawsThePanelAndTheLabels) {
  // The panel's cream inner colour at its centre (#fff4de), sky behind in a corner.
  Vec2 panel = Center("Canvas/Panel");
  SDL_Color c = At({panel.x + 250, panel.y});
  EXPECT_NEAR(c.r, 0xff, 4);
  EXPECT_NEAR(c.g, 0xf4, 4);
  EXPECT_NEAR(c.b, 0xde, 4);
  SDL_Color sky = At({4, 700});
  EXPECT_NEAR(sky.b, 0xff, 4);
  // The Korean and Chinese labels left ink on the cream.
  for (const char* label : {"Canvas/Panel/Text_KR", "Canvas/Panel/Text_TC"}) {
    Vec2 p = Center(label);
    int ink = 0;
    for (int dy = -20; dy <= 20; ++dy) {
      for (int dx = -120; dx <= 120; ++dx) {
        SDL_Color px = At({p.x + static_cast<float>(dx), p.y + static_cast<float>(dy)});
        if (px.r + px.g + px.b < 3 * 160) ++ink;
      }
    }
    EXPECT_GT(ink, 150) << label;
  }
}

TEST_F(DemoWindow, MouseClickPressesAndClicksTheButton) {
  GameObject* object = engine.scene().Find("Canvas/Panel/Button_Play");
  ASSERT_NE(object, nullptr);
  auto* button = object->GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  Vec2 p = UiLayout::ScreenCenter(*object);
  Vec2 probe{p.x - 100, p.y};  // on the button face, clear of the label
  SDL_Color before = At(probe);
  Mouse(SDL_MOUSEBUTTONDOWN, p);
  Frame();
  EXPECT_TRUE(button->isPressed());
  Frame();  // the tint shows from the frame after the press
  SDL_Color pressed = At(probe);
  EXPECT_LT(pressed.r + pressed.g + pressed.b, before.r + before.g + before.b - 30) << "pressed looks darker";
  Mouse(SDL_MOUSEBUTTONUP, p);
  Frame();
  Frame();
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(button->clickCount(), 1);
  SDL_Color after = At(probe);
  EXPECT_NEAR(after.r, before.r, 3);
}

}  // namespace
}  // namespace engine
