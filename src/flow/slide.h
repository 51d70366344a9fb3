#pragma once

#include "engine/core/sequence.h"

namespace engine {
class GameObject;
}

enum class SlideAxis { X, Y };

// Moves the anchored position of `target` along one axis from `start` to `end` over
// `seconds`, one move per physics step of `stepSeconds`, keeping the other coordinate
// as it is at each move; the last move lands exactly on `end`. A target without a
// rectangle does not move.
engine::Sequence Slide(engine::GameObject* target, SlideAxis axis, float start, float end, float seconds,
                       float stepSeconds);
