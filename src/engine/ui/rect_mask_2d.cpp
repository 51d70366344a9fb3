/*
 * Registers the mask component, which has no fields to set.
 */
#include "engine/ui/rect_mask_2d.h"

#include "engine/core/component_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RectMask2D);

}  // namespace engine
