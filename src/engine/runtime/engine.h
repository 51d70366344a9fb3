#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/component_scheduler.h"
#include "engine/core/frame_timer.h"
#include "engine/core/math.h"
#include "engine/core/sequence_runner.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics_layers.h"
#include "engine/ui/text_language.h"

namespace engine {

class Application;
class AudioBackend;
class FrameInput;
class FrameRenderer;
class GameObject;
class Resources;
class Scene;
struct SceneServices;

// Owns the current scene, the persistent objects, time, resources, the audio backend,
// the input, the physics layer table and the frame loop, and lends them to its scenes
// (SceneServices). Nothing of it is process-wide: tests make their own engines, and two
// engines in one process do not see each other's presses or layers.
//
// RunFrame(unscaledDt) does, in this order:
//   0. a pending LoadScene takes effect (between frames);
//   1. input update (FrameInput, if set), then the OnInput hooks: a press read here acts
//      in the first physics step that follows it, this frame's when it has one;
//   2. while the accumulated scaled time holds a whole fixed step (0.02 s; at most
//      kMaxPhysicsStepsPerFrame per frame): OnStart of components still waiting for it
//      (so no step meets an unstarted component) -> OnPhysicsStep hooks -> PhysicsWorld::Step ->
//      PhysicsWorld::DispatchContacts (OnTriggerContact) -> sequences waiting for a step;
//   3. OnStart of new components, OnFrame hooks, sequences waiting for a frame/seconds;
//   4. OnLateFrame hooks;
//   5. destroy requests;
//   6. render (FrameRenderer, if set).
// Time scale 0 stops (1), scaled time and scaled waits; unscaled waits go on.
class Engine {
 public:
  static constexpr int kMaxPhysicsStepsPerFrame = 8;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Resources& resources() { return *resources_; }
  Application& application() { return *application_; }
  AudioBackend& audio() { return *audio_; }
  // Replaces the audio backend (the default is a SilentAudioBackend). Set it before
  // loading scenes: voices started on the old backend are forgotten.
  void SetAudioBackend(std::unique_ptr<AudioBackend> backend);
  // Fed by the frame input (InputDriver) and read by the scenes' components.
  Input& input() { return input_; }
  // The layer table its scenes' physics worlds filter by; the game loads it from content
  // before its first scene.
  PhysicsLayers& physicsLayers() { return physicsLayers_; }
  // The language the labels of its scenes pick their font faces for; EN until set.
  TextLanguage textLanguage() const { return textLanguage_; }
  void SetTextLanguage(TextLanguage language) { textLanguage_ = language; }
  ComponentScheduler& scheduler() { return scheduler_; }
  SequenceRunner& sequences() { return sequences_; }

  // The current scene; an empty scene named "" until one is loaded.
  Scene& scene() { return *scene_; }

  // Asks for "Scenes/<name>.json" to become the current scene between frames: the new
  // scene is built (OnCreate/OnEnable run), persistent objects move over, then the old
  // scene is torn down; OnStart of the new components runs in that frame's step (3).
  // A later request in the same frame replaces an earlier one. A scene that fails to
  // load is logged and the current scene stays.
  void LoadScene(std::string name);
  // The same, now. For start-up, tools and tests; not from inside hooks. Returns false
  // (after logging) when the scene cannot be loaded.
  bool LoadSceneNow(std::string_view name);
  const std::string& pendingSceneName() const { return pendingScene_; }
  // Counts the scenes switched to. A persistent component that keeps pointers into the
  // scene compares it with the value it saw: a reload of the same scene name makes new
  // objects, and the old pointers are stale.
  std::uint64_t sceneSerial() const { return sceneSerial_; }
  // Resource paths a scene's code instantiates (templates, sprites, sheets) that its
  // document does not name, listed by the game for PrepareScene.
  using SceneResources = std::function<std::vector<std::string>()>;
  void SetSceneResources(std::string sceneName, SceneResources list);
  // The scene `name` comes next (a fade has begun): the renderer, if any, readies its
  // pictures from the scene's document, the templates it names and the registered list,
  // so its first frame has no long one. Headless (no renderer) it does nothing.
  void PrepareScene(std::string_view name);

  // "Don't destroy on load": the object (made a root first, keeping its world pose)
  // and its subtree move to every next scene. A second copy is the game's business.
  void MarkPersistent(GameObject& object);

  void RunFrame(float unscaledDt);
  // Interpolation fraction of the last frame (see FrameTimer).
  float interpolation() const { return interpolation_; }

  void SetFrameInput(FrameInput* input) { frameInput_ = input; }
  void SetFrameRenderer(FrameRenderer* renderer) { renderer_ = renderer; }

  // Screen size in pixels, for screen <-> world projection; the window layer keeps it
  // current. Headless default 1280 x 720.
  // A picture of the game as the player sees it, taken by the main loop after this frame:
  // the whole drawing output (the window's pixel size; headless, the offscreen target's),
  // written as a PNG to `path`. `done` gets "" or why no picture was written, on the main
  // thread. A later request replaces one not yet taken. Without a main loop (tests that
  // drive frames themselves) requests stay pending.
  struct PictureRequest {
    std::string path;
    std::function<void(const std::string& error)> done;
  };
  void RequestPicture(PictureRequest request) { picture_ = std::move(request); }
  bool HasPictureRequest() const { return picture_.has_value(); }
  std::optional<PictureRequest> TakePictureRequest() { return std::exchange(picture_, std::nullopt); }

  Vec2 screenSize() const { return screenSize_; }
  void SetScreenSize(Vec2 pixels) { screenSize_ = pixels; }

 private:
  bool SwitchScene(std::string_view name);
  SceneServices ServicesForScenes();

  Time time_;
  FrameTimer frameTimer_;
  ComponentScheduler scheduler_;
  SequenceRunner sequences_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<Application> application_;
  std::unique_ptr<AudioBackend> audio_;
  Input input_;
  PhysicsLayers physicsLayers_;
  TextLanguage textLanguage_ = TextLanguage::EN;
  std::unique_ptr<Scene> scene_;
  std::string pendingScene_;
  std::map<std::string, SceneResources, std::less<>> sceneResources_;
  bool hasPendingScene_ = false;
  std::uint64_t sceneSerial_ = 0;
  FrameInput* frameInput_ = nullptr;
  FrameRenderer* renderer_ = nullptr;
  float interpolation_ = 0.0f;
  Vec2 screenSize_{1280.0f, 720.0f};
  std::optional<PictureRequest> picture_;
};

}  // namespace engine
