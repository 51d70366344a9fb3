/*
 * Registers the canvas component with its drawing order as a field.
 */
#include "engine/ui/canvas.h"

#include "engine/core/component_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Canvas, Field("sortingOrder", &Canvas::sortingOrder));

}  // namespace engine
