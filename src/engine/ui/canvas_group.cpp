/*
 * Registers the group component, with its fade and its two pointer switches as named fields.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/component_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CanvasGroup, Field("alpha", &CanvasGroup::alpha),
                          Field("blocksRaycasts", &CanvasGroup::blocksRaycasts),
                          Field("interactable", &CanvasGroup::interactable));

}  // namespace engine
