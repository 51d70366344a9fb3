/*
 * Runs one input step in a fixed order: window events, screen size, script, Input::Update, then
 * the UI's pointer events.
 */
#include "engine/runtime/input_driver.h"

#include "engine/core/scene.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/window.h"

namespace engine {

InputDriver::InputDriver(Engine& engine, Window* window) : input_(engine.input()), window_(window) {
  if (window_ != nullptr) {
    input_.SetPointMapper([this](float x, float y) { return window_->WindowToView(x, y); });
  }
}

InputDriver::~InputDriver() {
  input_.CloseControllers();
  // The mapper captured this driver, so it must not stay behind in an Input that lives longer.
  input_.SetPointMapper({});
}

void InputDriver::Update(Engine& engine) {
  if (window_ != nullptr) {
    SDL_Point size = window_->Size();
    input_.SetWindowSize(size.x, size.y);
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      if (event.type == SDL_QUIT) {
        closeRequested_ = true;
        engine.application().RequestQuit();
      }
      window_->HandleEvent(event);
      input_.HandleEvent(event);
    }
    SDL_Rect view = window_->Viewport();
    engine.SetScreenSize({static_cast<float>(view.w), static_cast<float>(view.h)});
  }
  // Runs after the screen size is set, which script pointer positions depend on, and before
  // Input::Update, so injected input counts in this frame.
  if (script_) script_->Run(engine, input_, engine.time().unscaledTime());
  input_.Update();
  events_.Process(engine.scene(), engine.screenSize(), input_.TakePointerEvents());
}

}  // namespace engine
