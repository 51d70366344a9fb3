#include "engine/runtime/engine.h"

#include "engine/audio/silent_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/resources/resources.h"
#include "engine/runtime/application.h"
#include "engine/runtime/document_loader.h"
#include "engine/runtime/frame_input.h"
#include "engine/runtime/frame_renderer.h"

namespace engine {

namespace {
std::shared_ptr<PhysicsWorld> MakePhysics(Scene& scene) {
  auto world = std::make_shared<PhysicsWorld>(scene.physicsLayers());
  world->TrackMovesOf(scene);
  return world;
}

GameObject* InstantiateTemplate(Scene& scene, std::string_view templatePath, GameObject* parent) {
  DocumentLoader loader(scene);
  std::string error;
  GameObject* made = loader.InstantiateTemplate(templatePath, parent, error);
  if (made == nullptr) Log::Error(error);
  return made;
}
}  // namespace

SceneServices Engine::ServicesForScenes() {
  SceneServices services;
  services.engine = this;
  services.time = &time_;
  services.scheduler = &scheduler_;
  services.sequences = &sequences_;
  services.resources = resources_.get();
  services.audio = audio_.get();
  services.input = &input_;
  services.physicsLayers = &physicsLayers_;
  services.textLanguage = &textLanguage_;
  services.screenSize = &screenSize_;
  services.makePhysics = &MakePhysics;
  services.instantiate = &InstantiateTemplate;
  return services;
}

Engine::Engine()
    : frameTimer_(Time::kFixedDeltaTime, kMaxPhysicsStepsPerFrame),
      sequences_(time_),
      resources_(std::make_unique<Resources>()),
      application_(std::make_unique<Application>()),
      audio_(std::make_unique<SilentAudioBackend>()),
      scene_(std::make_unique<Scene>(ServicesForScenes(), "")) {
  resources_->SetRoots(Resources::DefaultRoots());
}

Engine::~Engine() {
  // The scene's OnDestroy hooks still use the scheduler, the runner and audio.
  scene_.reset();
}

void Engine::SetAudioBackend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) return;
  audio_ = std::move(backend);
  scene_->services_.audio = audio_.get();
}

void Engine::LoadScene(std::string name) {
  pendingScene_ = std::move(name);
  hasPendingScene_ = true;
}

bool Engine::LoadSceneNow(std::string_view name) { return SwitchScene(name); }

bool Engine::SwitchScene(std::string_view name) {
  const std::string file = "Scenes/" + std::string(name) + ".json";
  auto document = resources_->LoadSceneJson(name);
  if (!document) {
    Log::Error("Scene not found: " + file);
    return false;
  }
  auto next = std::make_unique<Scene>(ServicesForScenes(), std::string(name));
  std::vector<GameObject*> built;
  {
    DocumentLoader loader(*next);
    std::string error;
    if (!loader.LoadSceneDocument(*document, file, error, &built)) {
      Log::Error(error);
      return false;  // nothing of the new scene ran a hook; it simply goes away
    }
  }

  // Persistent objects move first, in front and in their order, so that the new scene's
  // singletons can see the survivors when their OnCreate runs.
  std::unique_ptr<Scene> old = std::move(scene_);
  scene_ = std::move(next);
  ++sceneSerial_;
  std::vector<std::unique_ptr<GameObject>> moving;
  for (auto& root : old->roots_) {
    if (root->persistent_) moving.push_back(std::move(root));
  }
  std::erase(old->roots_, nullptr);
  for (auto& root : moving) {
    std::vector<GameObject*> stack{root.get()};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      g->scene_ = scene_.get();
      g->moveQueued_ = false;  // listed with the old scene only
      for (const auto& child : g->children_) stack.push_back(child.get());
    }
  }
  scene_->roots_.insert(scene_->roots_.begin(), std::make_move_iterator(moving.begin()),
                        std::make_move_iterator(moving.end()));

  for (GameObject* root : built) scene_->FinishLoading(*root);
  old.reset();
  return true;
}

void Engine::SetSceneResources(std::string sceneName, SceneResources list) {
  sceneResources_[std::move(sceneName)] = std::move(list);
}

void Engine::PrepareScene(std::string_view name) {
  if (renderer_ == nullptr) return;
  std::vector<std::string> extra;
  if (auto it = sceneResources_.find(name); it != sceneResources_.end() && it->second) extra = it->second();
  renderer_->Prepare(*this, name, extra);
}

void Engine::MarkPersistent(GameObject& object) {
  if (object.parent() != nullptr) object.SetParent(nullptr, true);
  object.persistent_ = true;
}

void Engine::RunFrame(float unscaledDt) {
  if (unscaledDt < 0.0f) unscaledDt = 0.0f;
  if (hasPendingScene_) {
    hasPendingScene_ = false;
    const std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    SwitchScene(name);
  }
  time_.BeginFrame(unscaledDt);
  audio_->Update(unscaledDt);

  // (1) input first, so that a press made before this frame acts in its first step
  if (frameInput_ != nullptr) frameInput_->Update(*this);
  scheduler_.RunInput();
  // (2) fixed steps
  const FrameTimer::Steps steps = frameTimer_.Advance(time_.deltaTime());
  interpolation_ = steps.interpolation;
  for (int i = 0; i < steps.physicsSteps; ++i) {
    if (time_.timeScale() <= 0.0f) break;  // paused from inside a step: the rest waits
    // Components created since the last frame pass start before their first step, so a
    // physics hook or trigger contact never meets a component whose OnStart has not run.
    scheduler_.RunStarts();
    time_.SetInPhysicsStep(true);
    time_.CountPhysicsStep();
    scheduler_.RunPhysicsStep();
    scene_->physics().Step(Time::kFixedDeltaTime);
    scene_->physics().DispatchContacts();
    sequences_.ResumePhysicsStepWaiters();
    time_.SetInPhysicsStep(false);
  }
  // (3) starts, frame hooks, frame and seconds waits
  scheduler_.RunStarts();
  scheduler_.RunFrame();
  sequences_.ResumeFrameWaiters();
  // (4) late hooks
  scheduler_.RunLateFrame();
  // (5) destroy requests
  scene_->FlushDestroyed();
  // (6) render
  if (renderer_ != nullptr) renderer_->Render(*this, interpolation_);
}

}  // namespace engine
