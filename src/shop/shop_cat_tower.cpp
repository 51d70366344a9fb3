// The cat box: the tower with a figure of every owned cat, choosing the playing cat, and
// the tower zoom the cat draw runs.
#include <string>

#include "data/goods.h"
#include "data/play_info.h"
#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "flow/history_manager.h"
#include "screens/option.h"
#include "screens/stage_list.h"
#include "shop/shop.h"

namespace {

constexpr const char* kSleep = "Sleep";

}  // namespace

void Shop::BuildCatTower() {
  // 3.
  catShop.cats.clear();
  if (catShop.catBox == nullptr || draw.gachaBox == nullptr || catShop.catTower == nullptr) {
    engine::Log::Error("Shop: the scene lacks Panel_Shop_Cat, Panel_Gacha or Panel_Cat_Box");
  }
  BindClick(catShop.openButton, "Button_Shop_Cat", [this] { OpenCatShopBox(); });
  BindClick(catShop.closeButton, "Panel_Shop_Cat/Button_Close", [this] { CloseCatShopBox(); });
  BindClick(catShop.gachaButton, "Button_Gacha", [this] { GachaCat(); });
  BindClick(draw.gachaBox, "Panel_Gacha", [this] { HideGachaResult(); });
  // 4. The owned cats take the anchors 1, 2, 3, ... in the order of the owned list.
  if (const auto owned = PlayInfo::GetMyCatInfoList()) {
    for (const auto& cat : *owned) SetCatOnTower(cat);
  }
  // 5.
  if (draw.gachaBox != nullptr) draw.gachaBox->SetActive(false);
  if (catShop.catBox != nullptr) catShop.catBox->SetActive(false);
}

void Shop::SetCatOnTower(const std::shared_ptr<Define::CatInfo>& catInfo) {
  // A saved list may name cats the catalogue does not know, or one cat twice: those get
  // no figure and leave the anchor to the next cat.
  const std::string name = catInfo != nullptr ? catInfo->catName.value_or("") : "";
  if (Goods::GetCatInfo(name)->catName != name) return;  // logs "Not exist cat info"
  if (catShop.cats.contains(name)) {
    engine::Log::Error("Shop: cat " + name + " is owned twice; it stands on the tower once");
    return;
  }
  // 1. and 2. The next anchor.
  const auto next = static_cast<std::size_t>(catShop.catIndex);
  engine::GameObject* anchor = next < catShop.anchors.size() ? catShop.anchors[next] : nullptr;
  if (anchor == nullptr) {
    engine::Log::Error("Shop: no anchor " + std::string(kAnchorPrefix) + std::to_string(catShop.catIndex + 1) +
                       " for cat " + name);
    return;
  }
  engine::GameObject* figure = scene().Instantiate(std::string(kFigurePrefix) + name, anchor);
  if (figure == nullptr) return;  // logged by the loader
  ++catShop.catIndex;
  // 3.
  figure->SetName(name);
  SetSleep(figure, true);
  // 4.
  BindClick(figure, name, [this, name] { SelectCat(name); });
  // 5.
  catShop.cats[name] = figure;
}

void Shop::SetSleep(engine::GameObject* figure, bool isSleep) {
  if (figure == nullptr) return;
  if (auto* animator = figure->GetComponent<engine::Animator>()) animator->SetBool(kSleep, isSleep);
}

void Shop::OpenCatShopBox() {
  PlaySound("Button1");
  HistoryManager::isBackDisable = true;
  HistoryManager::AddMenuHistory(CloseCatShopBoxAction());
  // 1.
  if (catShop.catBox != nullptr) catShop.catBox->SetActive(true);
  if (stage != nullptr) stage->DisplayAssetInfo(true);
  // 2. The playing cat is the only one awake.
  const std::string playing = PlayInfo::GetMyCatName();
  for (const auto& [name, figure] : catShop.cats) SetSleep(figure, name != playing);
  HistoryManager::isBackDisable = false;
}

void Shop::CloseCatShopBox() {
  PlaySound("Button2");
  if (catShop.catBox != nullptr) catShop.catBox->SetActive(false);
  if (stage != nullptr) stage->DisplayAssetInfo(false);
  HistoryManager::RemoveMenuHistory(CloseCatShopBoxAction());
}

void Shop::SelectCat(std::string_view name) {
  // Only owned cats have figures; choosing any other name would leave no cat in use.
  if (!catShop.cats.contains(name)) {
    engine::Log::Error("Shop: cat " + std::string(name) + " is not on the tower");
    return;
  }
  // 1. and 2.
  PlaySound("Button1");
  PlayInfo::SelectMyCat(name);
  // 3.
  for (const auto& [figureName, figure] : catShop.cats) SetSleep(figure, figureName != name);
  // 4.
  PlayInfo::SaveData();
  if (option != nullptr) option->ChangeData(true);
}

void Shop::OnPhysicsStep() {
  if (catShop.catTower == nullptr) return;
  StepZoom(catShop.catTower->transform(), time().fixedDeltaTime());
}
