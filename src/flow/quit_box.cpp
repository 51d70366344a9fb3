/*
 * Registers the quit box component and ties its two buttons and three labels to the field names a
 * template sets.
 */
#include "flow/quit_box.h"

#include "engine/core/component_registry.h"
#include "engine/ui/text.h"

ENGINE_REGISTER_COMPONENT(QuitBox, Field("okButton", &QuitBox::okButton), Field("cancelButton", &QuitBox::cancelButton),
                          Field("question", &QuitBox::question), Field("okText", &QuitBox::okText),
                          Field("cancelText", &QuitBox::cancelText));
