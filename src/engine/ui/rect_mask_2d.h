#pragma once

#include "engine/core/component.h"

namespace engine {

// Clips the drawing and the pointer hits of its descendants to its own rectangle
// (screen-aligned bounds of it), as a scroll view's viewport needs.
class RectMask2D : public Component {};

}  // namespace engine
