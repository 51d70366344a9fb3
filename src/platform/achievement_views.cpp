/*
 * Registers the two achievement views, the list and its row, with the field names through which a
 * template connects their texts, row container, progress fill and close button.
 */
#include "platform/achievement_views.h"

#include "engine/core/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AchievementsView, Field("heading", &AchievementsView::heading),
                          Field("content", &AchievementsView::content),
                          Field("closeButton", &AchievementsView::closeButton));
ENGINE_REGISTER_COMPONENT(AchievementRowView, Field("title", &AchievementRowView::title),
                          Field("description", &AchievementRowView::description),
                          Field("progress", &AchievementRowView::progress), Field("fill", &AchievementRowView::fill));

}  // namespace engine
