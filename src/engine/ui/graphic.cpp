/*
 * Tests pointer hits against the object's own laid-out rectangle, borders included.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/ui_layout.h"

namespace engine {

bool Graphic::HitTest(Vec2 local) const { return UiLayout::LocalRect(gameObject()).Contains(local); }

}  // namespace engine
