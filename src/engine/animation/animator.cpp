#include "engine/animation/animator.h"

#include <mutex>
#include <optional>
#include <unordered_map>

#include "engine/ui/image.h"

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator, Field("controller", &Animator::controller),
                          Field("speed", &Animator::speed),
                          Field("unscaledTime", &Animator::unscaledTime));

namespace {

using Property = AnimatorController::TrackProperty;

void LogControllerError(const std::string& text) { Log::Error("Animator controller error: " + text); }

// Parsed controllers, shared by every animator of the process: a stage has hundreds of
// animators (each coin one) over a dozen controllers. An entry serves only the same
// resource path with the same bytes, so a rewritten file or another root's different
// copy is parsed afresh (the parse depends on nothing but the text and the path).
// Failures are not kept: they are logged at every load, as before.
class ParsedControllers {
 public:
  std::shared_ptr<const AnimatorController> Get(const std::string& file, const std::string& text,
                                                std::string* error) {
    std::lock_guard lock(mutex_);
    if (auto it = entries_.find(file); it != entries_.end() && it->second.text == text) return it->second.parsed;
    std::optional<AnimatorController> parsed = AnimatorController::Parse(text, file, error);
    if (!parsed) return nullptr;
    auto shared = std::make_shared<const AnimatorController>(std::move(*parsed));
    if (entries_.size() >= kMaxEntries) entries_.clear();  // a bound far above the content
    entries_[file] = {text, shared};
    return shared;
  }

  static ParsedControllers& Process() {
    static ParsedControllers controllers;
    return controllers;
  }

 private:
  static constexpr std::size_t kMaxEntries = 512;
  struct Entry {
    std::string text;
    std::shared_ptr<const AnimatorController> parsed;
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace

bool Animator::Load() {
  Settle();  // a failed load keeps showing what the old controller showed last
  machine_.reset();
  sheet_.reset();
  frameSprites_.clear();
  appliedState_ = -1;
  tracksApplied_ = false;
  idle_ = false;
  if (controller.empty()) return false;
  const std::string file = controller + ".json";
  Resources& resources = scene().resources();
  const std::optional<std::string> text = resources.LoadText(file);
  if (!text) {
    LogControllerError(file + ": not found (object " + gameObject().name() + ")");
    return false;
  }
  std::string error;
  std::shared_ptr<const AnimatorController> shared = ParsedControllers::Process().Get(file, *text, &error);
  if (shared == nullptr) {
    LogControllerError(error);
    return false;
  }
  if (!shared->Sheet().empty()) {
    sheet_ = resources.LoadSpriteSheet(shared->Sheet());
    if (sheet_ == nullptr) {
      LogControllerError(file + ": sheet \"" + shared->Sheet() + "\" not found");
      return false;
    }
  }
  // Resolve every frame to a sheet index once, so a bad name fails at load, not in play.
  for (const auto& state : shared->States()) {
    std::vector<SpritePtr> sprites;
    for (const auto& frame : state.frames) {
      int index = frame.index;
      if (!frame.name.empty() && sheet_ != nullptr) {
        for (size_t i = 0; i < sheet_->frames.size(); ++i) {
          if (sheet_->frames[i] != nullptr && sheet_->frames[i]->name == frame.name) {
            index = static_cast<int>(i);
            break;
          }
        }
      }
      if (sheet_ == nullptr || sheet_->Frame(index) == nullptr) {
        const std::string what = frame.name.empty() ? std::to_string(frame.index) : "\"" + frame.name + "\"";
        LogControllerError(file + ": state \"" + state.name + "\" frame " + what +
                           (sheet_ == nullptr ? " needs a \"sheet\"" : " is not in the sheet"));
        return false;
      }
      sprites.push_back(sheet_->frames[static_cast<size_t>(index)]);
    }
    frameSprites_.push_back(std::move(sprites));
  }
  machine_ = std::make_unique<AnimatorStateMachine>(std::move(shared));
  renderer_ = GetComponent<SpriteRenderer>();
  image_ = renderer_ == nullptr ? GetComponent<Image>() : nullptr;
  EnterState();
  Apply();
  return true;
}

void Animator::OnCreate() { Load(); }

void Animator::OnLateFrame() {
  const float dt = unscaledTime ? time().unscaledDeltaTime() : time().deltaTime();
  if (idle_ && dt > 0.0f) {
    if (owedFrames_ > 0 && (dt != owedStep_ || speed != owedSpeed_)) Settle();
    owedStep_ = dt;
    owedSpeed_ = speed;
    ++owedFrames_;
    return;
  }
  Advance(dt);
}

void Animator::Settle() {
  if (owedFrames_ == 0) return;
  const int frames = owedFrames_;
  owedFrames_ = 0;
  machine_->speed = owedSpeed_;
  // Step by step as the frames came: the same sums, to the last bit.
  for (int i = 0; i < frames; ++i) machine_->Advance(owedStep_);
  Apply();
}

void Animator::Advance(float dt) {
  Settle();
  // A paused game (time scale 0) freezes transitions too, not only the clock.
  if (machine_ == nullptr || !(dt > 0.0f)) return;
  machine_->speed = speed;
  if (machine_->Advance(dt)) {
    LeaveState();
    EnterState();
  }
  Apply();
}

// Leaving a state puts back only what its tracks changed.
void Animator::LeaveState() {
  if (!tracksApplied_) return;
  if (tracksScale_) transform().SetLocalScale(baseScale_);
  if (tracksPosition_) transform().SetLocalPosition(basePosition_);
  if (tracksAlpha_) SetAlpha(baseAlpha_);
  tracksApplied_ = false;
}

void Animator::EnterState() {
  appliedState_ = machine_->CurrentStateIndex();
  const auto& tracks = machine_->CurrentState().tracks;
  idle_ = tracks.empty() && !machine_->CanChangeState();
  if (tracks.empty()) return;
  tracksScale_ = tracksPosition_ = tracksAlpha_ = false;
  for (const auto& track : tracks) {
    switch (track.property) {
      case Property::ScaleX:
      case Property::ScaleY: tracksScale_ = true; break;
      case Property::PositionX:
      case Property::PositionY: tracksPosition_ = true; break;
      case Property::Alpha: tracksAlpha_ = true; break;
    }
  }
  baseScale_ = transform().localScale();
  basePosition_ = transform().localPosition();
  baseAlpha_ = renderer_ != nullptr ? renderer_->color.a : image_ != nullptr ? image_->color.a : 1.0f;
  tracksApplied_ = true;
}

void Animator::Apply() {
  const int slot = machine_->CurrentFrameSlot();
  if (slot >= 0 && sheet_ != nullptr) {
    // The renderer maps this frame into its "_Sprite_Sheet" when one is set. Most frames
    // show the sprite already there: compare before touching the reference counts.
    const SpritePtr& frame =
        frameSprites_[static_cast<size_t>(machine_->CurrentStateIndex())][static_cast<size_t>(slot)];
    if (renderer_ != nullptr) {
      if (renderer_->sprite != frame) renderer_->sprite = frame;
    } else if (image_ != nullptr) {
      if (image_->sprite != frame) image_->sprite = frame;
    }
  }
  if (!tracksApplied_) return;
  // Only what the state animates is written, so layout or game code may move the rest.
  float value = 0.0f;
  if (tracksScale_) {
    Vec3 scale = transform().localScale();
    if (machine_->TrackValue(Property::ScaleX, &value)) scale.x = baseScale_.x * value;
    if (machine_->TrackValue(Property::ScaleY, &value)) scale.y = baseScale_.y * value;
    if (scale != transform().localScale()) transform().SetLocalScale(scale);
  }
  if (tracksPosition_) {
    Vec3 position = transform().localPosition();
    if (machine_->TrackValue(Property::PositionX, &value)) position.x = basePosition_.x + value;
    if (machine_->TrackValue(Property::PositionY, &value)) position.y = basePosition_.y + value;
    if (position != transform().localPosition()) transform().SetLocalPosition(position);
  }
  if (machine_->TrackValue(Property::Alpha, &value)) SetAlpha(value);
}

void Animator::SetAlpha(float alpha) {
  if (renderer_ != nullptr) {
    renderer_->color.a = alpha;
  } else if (image_ != nullptr) {
    image_->color.a = alpha;
  }
}

bool Animator::Check(bool known, std::string_view name) const {
  if (!known && machine_ != nullptr) {
    Log::Error("Animator: parameter not found : " + std::string(name) + " (object " +
               gameObject().name() + ", " + machine_->Controller().Source() + ")");
  }
  return known;
}

void Animator::SetTrigger(std::string_view name) {
  if (machine_ != nullptr) Check(machine_->SetTrigger(name), name);
}
void Animator::ResetTrigger(std::string_view name) {
  if (machine_ != nullptr) Check(machine_->ResetTrigger(name), name);
}
void Animator::SetBool(std::string_view name, bool value) {
  if (machine_ != nullptr) Check(machine_->SetBool(name, value), name);
}
void Animator::SetFloat(std::string_view name, float value) {
  if (machine_ != nullptr) Check(machine_->SetFloat(name, value), name);
}
void Animator::SetInteger(std::string_view name, int value) {
  if (machine_ != nullptr) Check(machine_->SetInteger(name, value), name);
}
bool Animator::GetBool(std::string_view name) const {
  return machine_ != nullptr && machine_->GetBool(name);
}
float Animator::GetFloat(std::string_view name) const {
  return machine_ != nullptr ? machine_->GetFloat(name) : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
  return machine_ != nullptr ? machine_->GetInteger(name) : 0;
}

bool Animator::IsCurrentState(std::string_view stateName) const {
  return machine_ != nullptr && machine_->IsCurrentState(stateName);
}

std::string Animator::currentStateName() const {
  return machine_ != nullptr ? machine_->CurrentState().name : std::string();
}

float Animator::normalizedTime() const {
  // Asking is one of the moments owed frames are played.
  const_cast<Animator*>(this)->Settle();
  return machine_ != nullptr ? machine_->NormalizedTime() : 0.0f;
}

void Animator::Play(std::string_view stateName) {
  if (machine_ == nullptr) return;
  Settle();
  if (!machine_->Play(stateName)) {
    Log::Error("Animator: state not found : " + std::string(stateName) + " (object " +
               gameObject().name() + ")");
    return;
  }
  LeaveState();
  EnterState();
  Apply();
}

}  // namespace engine
