// The cat draw: a random catalogue cat not owned yet, bought through the confirmation,
// shown by a timed sequence on the zoomed tower and placed on the tower when dismissed.
#include <string>

#include "data/common.h"
#include "data/goods.h"
#include "data/play_info.h"
#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/history_manager.h"
#include "platform/cloud/analytics.h"
#include "platform/random.h"
#include "screens/option.h"
#include "shop/shop.h"

namespace {

constexpr const char* kDrawBoxOpen = "CatBoxOpen";
constexpr const char* kNewCatKey = "NEW CAT!";
constexpr const char* kPurchaseEvent = "cat_purchase";

void SetDrawBoxOpen(engine::Animator* box, bool isOpen) {
  if (box == nullptr) {
    engine::Log::Error("Shop: no animated Cat_Box on the tower");
    return;
  }
  box->SetBool(kDrawBoxOpen, isOpen);
}

bool SameName(const NullableString& a, const NullableString& b) { return a && b && *a == *b; }

}  // namespace

std::vector<std::shared_ptr<Define::CatInfo>> Shop::GachaCandidates() {
  std::vector<std::shared_ptr<Define::CatInfo>> candidates = Goods::GetCatList();  // a copy
  const auto owned = PlayInfo::GetMyCatInfoList();
  if (!owned) return candidates;
  for (const auto& mine : *owned) {
    if (mine == nullptr) continue;
    std::erase_if(candidates, [&mine](const std::shared_ptr<Define::CatInfo>& cat) {
      return SameName(cat->catName, mine->catName) || cat->catIdx == mine->catIdx;
    });
  }
  return candidates;
}

void Shop::GachaCat() {
  // 1. Not while the tower zooms or a drawn cat waits to be placed.
  if (isCameraScaleStart || isCameraScaleEnd || IsSequenceRunning(draw.gachaSequence) || draw.newCat != nullptr) return;
  // 2.
  const auto candidates = GachaCandidates();
  // 3.
  if (candidates.empty()) {
    DisplayMessage("NOTHING IN THE BOX");
    return;
  }
  // 4. The chosen cat stays hidden behind the title "CAT BOX".
  if (PlayInfo::GetEmerald() >= Define::CatGachaPrice) {
    engine::Random random;  // seeded from the clock
    const auto& chosen = candidates[static_cast<std::size_t>(random.Range(0, static_cast<int>(candidates.size())))];
    DisplayConfirm(Define::Goods::CAT, chosen->catName.value_or(""), "CAT BOX", Define::Asset::EMERALD,
                   Define::CatGachaPrice);
    return;
  }
  // 5.
  OpenAssetShopBox();
}

void Shop::GrantCat() {
  // 1. and 2.
  const auto catInfo = Goods::GetCatInfo(purchaseName);
  PlayInfo::AddMyCatInfo(catInfo);
  PlayInfo::SaveData(PlayInfo::SaveKind::KeepBackup);
  if (option != nullptr) option->ChangeData(true);
  // 3.
  draw.gachaSequence = StartSequence(DisplayGachaResult(catInfo));
  // 4.
  const auto owned = PlayInfo::GetMyCatInfoList();
  if (engine::CloudDatabase* database = Common::GetDatabaseInstance()) {
    engine::Analytics(*database).LogEvent(kPurchaseEvent, "total_" + std::to_string(owned ? owned->size() : 0), 1);
  }
}

engine::Sequence Shop::DisplayGachaResult(std::shared_ptr<Define::CatInfo> catInfo) {
  // 1. The box opens on the tower while it zooms in; the back key waits for the result.
  PlaySound("GachaStart");
  HistoryManager::isBackDisable = true;
  HistoryManager::AddMenuHistory(HideGachaResultAction());
  scaleLerp = 0.0f;
  isCameraScaleEnd = false;
  isCameraScaleStart = true;
  SetDrawBoxOpen(catShop.drawBox, true);
  co_await engine::Wait(kGachaOpenSeconds);

  // 2. The cat.
  PlaySound("GachaResult");
  if (draw.gachaBox != nullptr) draw.gachaBox->SetActive(true);
  const std::string name = catInfo->catName.value_or("");
  engine::Image* image = draw.gachaCat;
  const engine::SpriteSheetPtr sheet = engine().resources().LoadSpriteSheet("Sprites/Cats/" + name + "/cat");
  if (image != nullptr && sheet != nullptr && sheet->Frame(kPortraitFrame) != nullptr) {
    image->overrideSprite = sheet->Frame(kPortraitFrame);
  } else {
    engine::Log::Error("Shop: no portrait of cat " + name + " for the draw result");
  }
  if (draw.catName != nullptr) draw.catName->text = Common::GetLocalizedText(kNewCatKey);
  co_await engine::Wait(kGachaShowSeconds);

  // 3. Fully shown: a tap or the back key may dismiss it.
  draw.newCat = catInfo;
  draw.isHideGacha = true;
  HistoryManager::isBackDisable = false;
}

void Shop::HideGachaResult() {
  // 1.
  if (!draw.isHideGacha) return;
  // 2. Zoom back from wherever the zoom in got to.
  draw.isHideGacha = false;
  isCameraScaleStart = false;
  isCameraScaleEnd = true;
  scaleLerp = 0.0f;
  // 3. The new cat sleeps on the next anchor.
  SetCatOnTower(draw.newCat);
  draw.newCat = nullptr;
  // 4.
  SetDrawBoxOpen(catShop.drawBox, false);
  if (draw.catName != nullptr) draw.catName->text.clear();
  if (draw.gachaBox != nullptr) draw.gachaBox->SetActive(false);
  // 5.
  PlaySound("Button2");
  HistoryManager::RemoveMenuHistory(HideGachaResultAction());
}
