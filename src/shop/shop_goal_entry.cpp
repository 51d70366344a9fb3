/*
 * Exposes a goal entry's element references to the component registry by field name, and resolves
 * a goal name to that goal's choice button through the by-name map.
 */
#include "shop/shop_goal_entry.h"

#include "engine/core/component_registry.h"
#include "shop/shop_parts.h"

ENGINE_REGISTER_COMPONENT(ShopGoalEntry, Field("select", &ShopGoalEntry::select),
                          Field("title", &ShopGoalEntry::title), Field("content", &ShopGoalEntry::content),
                          Field("bonusText", &ShopGoalEntry::bonusText),
                          Field("heartImage", &ShopGoalEntry::heartImage),
                          Field("heartText", &ShopGoalEntry::heartText), Field("coinImage", &ShopGoalEntry::coinImage),
                          Field("coinText", &ShopGoalEntry::coinText), Field("buyButton", &ShopGoalEntry::buyButton),
                          Field("priceText", &ShopGoalEntry::priceText),
                          Field("choiceButton", &ShopGoalEntry::choiceButton), Field("block", &ShopGoalEntry::block));

// Null has two sources: no entry is stored under the name, or the entry found has no choiceButton
// set.
engine::GameObject* ShopGoalEntries::ChoiceOf(std::string_view goalName) const {
  const ShopGoalEntry* entry = Of(goalName);
  return entry != nullptr ? entry->choiceButton : nullptr;
}
