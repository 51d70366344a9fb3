/*
 * Registers the clear screen's object lists and buttons under field names, so that a template can
 * set them.
 */
#include "stage/clear_screen.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(ClearScreen, Field("stars", &ClearScreen::stars), Field("stamps", &ClearScreen::stamps),
                          Field("restartButton", &ClearScreen::restartButton),
                          Field("listButton", &ClearScreen::listButton), Field("nextButton", &ClearScreen::nextButton));
