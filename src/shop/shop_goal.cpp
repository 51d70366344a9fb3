// The goal shop: one entry per catalogue goal with its title and the bonus the player
// would have with it; buying goals on sale and choosing the goal in use.
//
// Each entry under "Content_Goal" is named after its goal, carries its background image
// and a ShopGoalEntry that holds its elements: "Select" (the in-use highlight, shown by
// alpha), "Title", "Content" with "Text_Bonus", "Image_Heart", "Text_Heart", "Image_Coin",
// "Text_Coin", "Button_Buy" (with the price label "Text_Price"), "Button_Choice" and
// "Block" (the lock over a goal not owned). Entries start in the full bonus layout, all at
// the slot of the first; the build spreads them out.
#include <string>

#include "data/common.h"
#include "data/goods.h"
#include "data/play_info.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/rect_transform.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "flow/history_manager.h"
#include "screens/option.h"
#include "screens/stage_list.h"
#include "services/localization_manager.h"
#include "shop/shop.h"
#include "shop/shop_goal_entry.h"

namespace {

constexpr const char* kYes = "Y";

constexpr engine::Color Opaque(unsigned rgb) {
  return {static_cast<float>((rgb >> 16) & 0xFFu) / 255.0f, static_cast<float>((rgb >> 8) & 0xFFu) / 255.0f,
          static_cast<float>(rgb & 0xFFu) / 255.0f, 1.0f};
}
// Entry i gets colour i mod 6.
constexpr engine::Color kEntryColors[] = {Opaque(0xBD515A), Opaque(0xD69A4E), Opaque(0xF3D040),
                                          Opaque(0x94E092), Opaque(0x73CEE1), Opaque(0xB661AA)};
constexpr std::size_t kEntryColorCount = std::size(kEntryColors);

// Bonus layouts inside "Content", anchored positions in canvas units.
struct BonusLayout {
  engine::Vec2 bonusText;
  engine::Vec2 heartImage;
  engine::Vec2 heartText;
};
constexpr BonusLayout kFullLayout{{-35.0f, 0.0f}, {5.0f, 0.0f}, {21.5f, 0.0f}};
constexpr BonusLayout kHeartsOnlyLayout{{-20.0f, 0.0f}, {25.0f, 0.0f}, {45.0f, 0.0f}};

void SetShown(engine::GameObject* obj, bool isShown) {
  if (obj != nullptr) obj->SetActive(isShown);
}

void SetAnchored(engine::GameObject* obj, engine::Vec2 position) {
  if (obj != nullptr && obj->rect() != nullptr) obj->rect()->SetAnchoredPosition(position);
}

void SetLabel(engine::GameObject* obj, const std::string& text) {
  if (obj == nullptr) return;
  if (auto* label = obj->GetComponent<engine::Text>()) label->text = text;
}

std::string LabelOf(const engine::GameObject* obj) {
  const auto* label = obj != nullptr ? obj->GetComponent<engine::Text>() : nullptr;
  return label != nullptr ? label->text : "";
}

void ApplyLayout(const BonusLayout& layout, engine::GameObject* bonusText, engine::GameObject* heartImage,
                 engine::GameObject* heartText) {
  SetAnchored(bonusText, layout.bonusText);
  SetAnchored(heartImage, layout.heartImage);
  SetAnchored(heartText, layout.heartText);
}

// The first owned goal of that name, or null.
std::shared_ptr<Define::GoalInfo> OwnedGoal(std::string_view name) {
  const auto owned = PlayInfo::GetMyGoalInfoList();
  if (!owned) return nullptr;
  for (const auto& goal : *owned) {
    if (goal != nullptr && goal->goalName && *goal->goalName == name) return goal;
  }
  return nullptr;
}

// The catalogue goal of that name; null (logged) for a name the catalogue lacks.
std::shared_ptr<Define::GoalInfo> CatalogueGoal(std::string_view name) {
  auto goal = Goods::GetGoalInfo(name);  // logs "Not exist goal info"
  return goal != nullptr && goal->goalName == name ? goal : nullptr;
}

}  // namespace

void Shop::BuildGoalShop() {
  BindClick(goalOpenButton, "Button_Shop_Goal", [this] { OpenGoalShopBox(); });
  BindClick(goalCloseButton, "Panel_Shop_Goal/Button_Close", [this] { CloseGoalShopBox(); });
  if (goalBox == nullptr || goalShop == nullptr || goalShop->rect() == nullptr) {
    engine::Log::Error("Shop: the scene lacks Panel_Shop_Goal or Content_Goal");
    if (goalBox != nullptr) goalBox->SetActive(false);
    return;
  }
  // A saved list may name goals the catalogue lacks (they get no entry) or one goal twice
  // (its entry shows it owned once).
  if (const auto owned = PlayInfo::GetMyGoalInfoList()) {
    for (std::size_t i = 0; i < owned->size(); ++i) {
      const auto& goal = (*owned)[i];
      const std::string name = goal != nullptr ? goal->goalName.value_or("") : "";
      if (CatalogueGoal(name) == nullptr) continue;  // logs "Not exist goal info"
      if (OwnedGoal(name) != goal) engine::Log::Error("Shop: goal " + name + " is owned twice");
    }
  }
  // 1.
  const std::size_t n = goalShop->childCount();
  goalWidth = static_cast<float>(n) * kGoalEntryStep;
  goalShop->rect()->SetSizeDelta({goalWidth, 0.0f});
  goalShop->rect()->SetAnchoredPosition({goalWidth * 0.5f, 0.0f});
  goalEntries.Reset(n);
  // 2.
  for (std::size_t i = 0; i < n; ++i) {
    engine::GameObject* entry = goalShop->GetChild(i);
    const std::string name = entry->name();
    // 1. to 3.
    if (auto* background = entry->GetComponent<engine::Image>()) background->color = kEntryColors[i % kEntryColorCount];
    if (engine::RectTransform* rect = entry->rect()) {
      rect->SetAnchoredPosition(rect->anchoredPosition() + engine::Vec2{static_cast<float>(i) * kGoalEntryStep, 0.0f});
    }
    auto* parts = entry->GetComponent<ShopGoalEntry>();
    if (parts == nullptr) {
      engine::Log::Error("Shop: goal entry " + name + " has no ShopGoalEntry");
      entry->SetActive(false);
      continue;
    }
    Common::SetAlpha(parts->select, 0.0f);
    // 4. An entry the catalogue does not know cannot be sold or chosen.
    const auto goal = CatalogueGoal(name);
    if (goal == nullptr) {
      engine::Log::Error("Shop: goal entry " + name + " is not in the catalogue");
      entry->SetActive(false);
      continue;
    }
    // 5.
    goalEntries.entries[i] = parts;
    if (!goalEntries.byName.contains(name)) goalEntries.byName[name] = parts;
    // 6. The title follows a change of language.
    const std::string title = goal->shopTitle.value_or("");
    if (parts->title != nullptr) {
      SetLabel(parts->title, Common::GetLocalizedText(title));
      if (localizationManager != nullptr) localizationManager->AddLocalizeText(title, parts->title);
    }
    // 8. (The price label shows the catalogue's price.)
    engine::GameObject* buy = parts->buyButton;
    engine::GameObject* choice = parts->choiceButton;
    SetLabel(parts->priceText, std::to_string(goal->price));
    BindClick(buy, name + "/Button_Buy", [this, name] { SelectGoal(name); });
    BindClick(choice, name + "/Button_Choice", [this, name] { SelectGoal(name); });
    // 9.
    SetShown(buy, goal->purchaseYN == kYes);
    SetShown(choice, false);
    // 10.
    if (const auto owned = OwnedGoal(name)) {
      SetShown(parts->block, false);
      SetShown(buy, false);
      SetShown(choice, true);
      if (owned->useYN == kYes) {
        Common::SetAlpha(parts->select, 1.0f);
        SetShown(choice, false);
      }
    }
    // 7., 10. and 11.
    WriteGoalBonus(i, name);
  }
  goalBox->SetActive(false);
}

void Shop::WriteGoalBonus(std::size_t index, const std::string& goalName) {
  const ShopGoalEntry* entry = index < goalEntries.entries.size() ? goalEntries.entries[index] : nullptr;
  if (entry == nullptr) return;
  const auto goal = CatalogueGoal(goalName);
  if (goal == nullptr) return;
  // An owned goal shows the bonus the player has now, one not owned the bonus with it.
  const int point = OwnedGoal(goalName) != nullptr ? 0 : goal->extraPoint;
  SetLabel(entry->heartText, std::to_string(PlayInfo::GetExtraHeart(point)));
  SetLabel(entry->coinText, std::to_string(PlayInfo::GetExtraCoin(point)));
  // The layout rule.
  if (Common::TrimText(LabelOf(entry->coinText)) == "0") {
    SetShown(entry->coinImage, false);
    SetShown(entry->coinText, false);
    ApplyLayout(kHeartsOnlyLayout, entry->bonusText, entry->heartImage, entry->heartText);
  }
  if (Common::TrimText(LabelOf(entry->heartText)) == "0") SetShown(entry->content, false);
}

void Shop::RefreshGoalEntries() {
  if (goalShop == nullptr) return;
  for (std::size_t i = 0; i < goalShop->childCount() && i < goalEntries.entries.size(); ++i) {
    const ShopGoalEntry* entry = goalEntries.entries[i];
    if (entry == nullptr) continue;
    for (engine::GameObject* element : entry->BonusElements()) SetShown(element, true);
    ApplyLayout(kFullLayout, entry->bonusText, entry->heartImage, entry->heartText);
    WriteGoalBonus(i, goalShop->GetChild(i)->name());
  }
}

void Shop::OpenGoalShopBox() {
  PlaySound("Button1");
  HistoryManager::isBackDisable = true;
  HistoryManager::AddMenuHistory(CloseGoalShopBoxAction());
  if (goalBox != nullptr) goalBox->SetActive(true);
  if (stage != nullptr) stage->DisplayAssetInfo(true);
  HistoryManager::isBackDisable = false;
}

void Shop::CloseGoalShopBox() {
  PlaySound("Button2");
  // The list starts at its first entry the next time it opens.
  if (goalShop != nullptr && goalShop->rect() != nullptr) {
    if (engine::GameObject* view = goalShop->parent()) {
      if (auto* scroll = view->GetComponent<engine::ScrollRect>()) scroll->SetVelocity({0.0f, 0.0f});
    }
    goalShop->rect()->SetAnchoredPosition({goalWidth * 0.5f, goalShop->rect()->anchoredPosition().y});
  }
  if (goalBox != nullptr) goalBox->SetActive(false);
  if (stage != nullptr) stage->DisplayAssetInfo(false);
  HistoryManager::RemoveMenuHistory(CloseGoalShopBoxAction());
}

void Shop::SelectGoal(std::string_view name) {
  // 1. A goal not owned is offered for sale.
  if (OwnedGoal(name) == nullptr) {
    const auto goal = CatalogueGoal(name);
    if (goal == nullptr || goal->purchaseYN != kYes) return;
    int balance = 0;
    if (goal->asset == Define::Asset::EMERALD) {
      balance = PlayInfo::GetEmerald();
    } else if (goal->asset == Define::Asset::DIAMOND) {
      balance = PlayInfo::GetDiamond();
    } else {
      return;
    }
    if (balance < goal->price) {
      OpenAssetShopBox();
    } else {
      DisplayConfirm(Define::Goods::GOAL, name, goal->shopTitle.value_or(""), goal->asset, goal->price);
    }
    return;
  }
  // 2. An owned goal becomes the one in use: every owned entry loses its highlight, then
  // the chosen one gets it (once, even when a saved list holds the goal twice).
  const auto owned = PlayInfo::GetMyGoalInfoList();
  for (const auto& goal : *owned) {
    if (goal == nullptr || !goal->goalName) continue;
    const ShopGoalEntry* entry = goalEntries.Of(*goal->goalName);
    if (entry == nullptr) continue;  // a saved goal the shop does not show
    Common::SetAlpha(entry->select, 0.0f);
    SetShown(entry->choiceButton, true);
  }
  PlaySound("Button1");
  PlayInfo::SelectMyGoal(name);
  PlayInfo::SaveData();
  if (option != nullptr) option->ChangeData(true);
  if (const ShopGoalEntry* entry = goalEntries.Of(name)) Common::SetAlpha(entry->select, 1.0f);
  SetShown(goalEntries.ChoiceOf(name), false);
}

void Shop::GrantGoal() {
  // 1.
  PlayInfo::AddMyGoalInfo(Goods::GetGoalInfo(purchaseName));
  PlayInfo::ResetGoalPoints();
  PlayInfo::SaveData(PlayInfo::SaveKind::KeepBackup);
  if (option != nullptr) option->ChangeData(true);
  // 2. Owned, not in use.
  if (const ShopGoalEntry* entry = goalEntries.Of(purchaseName)) {
    SetShown(entry->block, false);
    SetShown(entry->buyButton, false);
  }
  SetShown(goalEntries.ChoiceOf(purchaseName), true);
  // 3. Every entry's bonus depends on the goal points.
  RefreshGoalEntries();
}
