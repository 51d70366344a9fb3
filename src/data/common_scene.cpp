#include <cstdio>
#include <string>

#include "data/common.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime/engine.h"
#include "engine/ui/image.h"

namespace {

constexpr const char* kExplosionTemplate = "Prefabs/Effects/Explosion";
constexpr const char* kLauncherChild = "Launcher";
constexpr float kApexFraction = 0.5f;  // the top point lies halfway across
// Summing dt / duration in floats can stop a hair short of 1 (15 x 0.02 / 0.3 does),
// which would cost a phase one extra step; that close counts as arrived.
constexpr float kFractionSlack = 1e-4f;

float Advance(float t, float dt, float seconds) {
  t += dt / seconds;
  return t > 1.0f - kFractionSlack ? 1.0f : t;
}

engine::GameObject* FindActiveDepthFirst(engine::GameObject& at, std::string_view name) {
  if (!at.ActiveInHierarchy()) return nullptr;
  if (at.name() == name) return &at;
  for (const auto& child : at.children()) {
    if (engine::GameObject* found = FindActiveDepthFirst(*child, name)) return found;
  }
  return nullptr;
}

std::string FormatPosition(engine::Vec3 p) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                static_cast<double>(p.z));
  return text;
}

}  // namespace

engine::GameObject* Common::GetChildObject(engine::GameObject* parent, std::string_view name) {
  if (parent == nullptr) return nullptr;
  return FindActiveDepthFirst(*parent, name);
}

void Common::SetAlpha(engine::GameObject* obj, float alpha) {
  if (obj == nullptr) return;
  if (auto* renderer = obj->GetComponent<engine::SpriteRenderer>()) {
    renderer->color.a = alpha;
  } else if (auto* image = obj->GetComponent<engine::Image>()) {
    image->color.a = alpha;
  }
}

engine::Sequence Common::LaunchObject(engine::GameObject* obj, engine::Vec3 startPos, engine::Vec3 endPos,
                                      float lanchHeight, float lanchUpSpeed, float waitTime) {
  using engine::Lerp;
  using engine::Vec3;
  if (obj == nullptr) co_return;

  // 1. Optional delay before the throw.
  if (waitTime > 0.0f) co_await engine::Wait(waitTime);

  // 2. The top point; the fall takes as long as the rise.
  const Vec3 top{startPos.x + (endPos.x - startPos.x) * kApexFraction, endPos.y + lanchHeight, 0.0f};
  const float fallSeconds = lanchUpSpeed;
  float t = 0.0f;
  bool rising = true;

  // 3. Start point, made visible.
  obj->transform().SetPosition(startPos);
  if (auto* renderer = obj->GetComponent<engine::SpriteRenderer>()) renderer->materialColor = engine::Color::White();

  // 4. One pass now, then one per physics step.
  const float dt = engine::Time::kFixedDeltaTime;
  while (true) {
    const Vec3 current = obj->transform().position();
    if (rising && current.y >= top.y) {
      // Reached the top: the fall starts from its beginning. (Only once: with the top
      // below the end the object never gets under the top, and resetting t on every
      // pass would keep it hovering there for ever.)
      t = 0.0f;
      rising = false;
    }
    if (rising) {
      // Eases in towards the top: each step closes a growing share of what is left.
      t = Advance(t, dt, lanchUpSpeed);
      obj->transform().SetPosition({Lerp(startPos.x, top.x, t), Lerp(current.y, top.y, t), 0.0f});
      co_await engine::NextPhysicsStep();
      continue;
    }
    t = Advance(t, dt, fallSeconds);
    obj->transform().SetPosition({Lerp(top.x, endPos.x, t), Lerp(top.y, endPos.y, t), 0.0f});
    if (obj->transform().position().y <= endPos.y) {
      obj->transform().SetPosition(endPos);
      engine::Log::Info("Launch Finish : " + FormatPosition(obj->transform().position()));
      co_return;
    }
    co_await engine::NextPhysicsStep();
  }
}

void Common::MakeExplosion(engine::GameObject* obj, float movePosX, float movePosY) {
  if (obj == nullptr) return;
  engine::GameObject* launcher = nullptr;
  for (const auto& child : obj->children()) {
    if (child->name() == kLauncherChild) {
      launcher = child.get();
      break;
    }
  }
  if (launcher == nullptr) {
    engine::Log::Error("MakeExplosion: '" + obj->name() + "' has no child named Launcher");
    return;
  }
  engine::GameObject* explosion = obj->scene().Instantiate(kExplosionTemplate);
  if (explosion == nullptr) return;  // the loader logged why
  explosion->transform().SetPosition(launcher->transform().position() + engine::Vec3{movePosX, movePosY, 0.0f});
}
