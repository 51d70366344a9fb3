#include "engine/ui/type_style.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr size_t kRoleCount = 5;
constexpr size_t kLanguageCount = 5;
constexpr float kLightLuminance = 0.55f;

// Latin: Comfortaa Bold for everything, so every screen speaks in one rounded voice.
// CJK: the language's Noto Sans CJK, bold except for sentences, and a little smaller in
// ribbons and on buttons, where a CJK word is wider than its English key.
//                                display bold  size  scale outline
constexpr TypeStyle kLatin[kRoleCount] = {
    /* Body    */ TypeStyle{true, true, 14.0f, 1.0f, 0.0f},
    /* Title   */ TypeStyle{true, true, 16.0f, 1.0f, 0.09f},
    /* Button  */ TypeStyle{true, true, 12.0f, 1.0f, 0.09f},
    /* Number  */ TypeStyle{true, true, 14.0f, 1.0f, 0.10f},
    /* Caption */ TypeStyle{true, true, 9.0f, 1.0f, 0.12f},
};
constexpr TypeStyle kCjk[kRoleCount] = {
    /* Body    */ TypeStyle{false, false, 14.0f, 0.95f, 0.0f},
    /* Title   */ TypeStyle{true, true, 16.0f, 0.92f, 0.08f},
    /* Button  */ TypeStyle{true, true, 12.0f, 0.92f, 0.08f},
    /* Number  */ TypeStyle{true, true, 14.0f, 1.0f, 0.10f},
    /* Caption */ TypeStyle{true, true, 9.0f, 0.95f, 0.11f},
};

constexpr std::array<std::string_view, kRoleCount> kNames{"Body", "Title", "Button", "Number", "Caption"};

}  // namespace

const TypeStyle& TypeStyles::For(FontRole role, TextLanguage language) {
  size_t index = static_cast<size_t>(role);
  if (index >= kRoleCount) index = 0;
  static_assert(static_cast<size_t>(TextLanguage::SC) + 1 == kLanguageCount);
  return language == TextLanguage::EN ? kLatin[index] : kCjk[index];
}

std::optional<FontRole> TypeStyles::FromName(std::string_view name) {
  for (size_t i = 0; i < kRoleCount; ++i) {
    if (kNames[i] == name) return static_cast<FontRole>(i);
  }
  return std::nullopt;
}

std::string_view TypeStyles::Name(FontRole role) {
  size_t index = static_cast<size_t>(role);
  return index < kRoleCount ? kNames[index] : kNames[0];
}

bool TypeStyles::WantsOutline(RichColor color) {
  auto linear = [](uint8_t c) {
    float v = static_cast<float>(c) / 255.0f;
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  float luminance = 0.2126f * linear(color.r) + 0.7152f * linear(color.g) + 0.0722f * linear(color.b);
  // Compare in gamma space: a luminance of 0.55 perceived is about 0.26 linear.
  return std::pow(luminance, 1.0f / 2.2f) > kLightLuminance;
}

int TypeStyles::OutlinePixels(const TypeStyle& style, float pixelSize, RichColor color) {
  if (style.outline <= 0.0f || color.a == 0 || !WantsOutline(color)) return 0;
  return std::max(1, static_cast<int>(std::lround(pixelSize * style.outline)));
}

}  // namespace engine
