// The room's own confirmation, message box and asset shop. They work like the shop's,
// but the confirmation shows no title line, sales grant room items and skins, and
// nothing marks the cloud copy as changed.
#include <algorithm>
#include <string>

#include "data/common.h"
#include "data/goods.h"
#include "data/play_info.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"
#include "platform/cloud/analytics.h"
#include "platform/cloud/cloud_database.h"
#include "room/room.h"

#include "flow/asset_shop_layout.h"
#include "flow/history_manager.h"
#include "room/room_item_name.h"

namespace {

constexpr const char* kPurchaseEvent = "room_purchase";
constexpr const char* kWardrobeCategories[] = {"top", "bottom", "accessory", "head"};

// The entries are named after the items they sell, so they are found by that name.
void HideLockMark(engine::GameObject* menu, const std::string& itemName) {
  // The entry is found first and the mark inside it second, because the marks share one name
  // across entries.
  engine::GameObject* entry = menu != nullptr ? menu->FindDescendant(itemName) : nullptr;
  engine::GameObject* mark = entry != nullptr ? entry->FindDescendant(Room::kUnavailable) : nullptr;
  if (mark != nullptr) mark->SetActive(false);
}

// Needs both a listed category and an underscore, so a plain "top" is refused.
bool IsWardrobePart(std::string_view itemName) {
  const std::string_view category = RoomItemName::Category(itemName);
  return itemName.find('_') != std::string_view::npos &&
         std::find(std::begin(kWardrobeCategories), std::end(kWardrobeCategories), category) !=
             std::end(kWardrobeCategories);
}

}  // namespace

// ---- the confirmation ----------------------------------------------------------------------

std::string Room::ConfirmMessage(Define::Asset asset, int price) {
  return Common::GetLocalizedText("PURCHASE?") + "\n" + PriceLine(asset, price);
}

void Room::DisplayConfirm(Define::Goods goods, std::string_view name, std::string_view /*title*/,
                          Define::Asset asset, int price) {
  // No title line in the room.
  ShowConfirm(ConfirmCancelAction(), ConfirmMessage(asset, price), goods, name, asset, price);
}

// Charges first, so a refused charge grants nothing and leaves the purchase pending. ConfirmClear
// comes last in each case because it forgets the purchase, whose name the earlier steps still
// read.
void Room::ConfirmOk() {
  // 1.
  PlaySound("Button1");
  // 2.
  if (!ChargePurchase()) return;
  // 3.
  switch (purchaseGoods) {
    case Define::Goods::GOAL: {
      std::string skin = purchaseName;
      // For example, "Goal7" becomes "skin_7"; a name without the prefix is kept.
      if (skin.starts_with("Goal")) skin.replace(0, 4, "skin_");
      PlayInfo::AddMyGoalInfo(Goods::GetGoalInfo(purchaseName));
      // Added before SelectMyRoom, so that the selection can find it among the owned items.
      PlayInfo::AddMyRoomInfo(std::make_shared<Define::RoomInfo>(skin, "N"));
      PlayInfo::SelectMyRoom(skin, false);  // saved below, after the backup
      // One save covers the goal, the skin and the selection.
      PlayInfo::SaveData(PlayInfo::SaveKind::KeepBackup);
      HideLockMark(wardrobe.girlBox, skin);
      wardrobe.HideBuyButton();
      DisplayMessage("SUCCESS");
      ConfirmClear();
      break;
    }
    case Define::Goods::ROOM: {
      PlayInfo::AddMyRoomInfo(Goods::GetRoomInfo(purchaseName));
      // Also decides where the lock mark is looked for: wardrobe parts are listed in the girl box,
      // the rest under the main menu.
      if (IsWardrobePart(purchaseName)) {
        PlayInfo::SelectMyRoom(purchaseName, false);  // worn at once; saved below
        HideLockMark(wardrobe.girlBox, purchaseName);
        wardrobe.HideBuyButton();
      } else {
        HideLockMark(menus.mainMenu, purchaseName);  // owned, not in use
      }
      PlayInfo::SaveData(PlayInfo::SaveKind::KeepBackup);
      DisplayMessage("SUCCESS");
      // The purchase is saved by now, so without a database only the event is lost.
      if (engine::CloudDatabase* database = Common::GetDatabaseInstance()) {
        engine::Analytics(*database).LogEvent(kPurchaseEvent, purchaseName, 1);
      }
      ConfirmClear();
      break;
    }
    case Define::Goods::EMERALD:
      // The name holds the amount as text. Closing the shop and showing the message are handed
      // over as callbacks, while the confirmation is cleared right here.
      GrantEmeralds(RoomItemName::ParseInt(purchaseName, 0), [this] { CloseAssetShopBox(); },
                    [this] { DisplayMessage("SUCCESS"); });
      ConfirmClear();
      break;
    default:
      ConfirmClear();
      break;
  }
}

void Room::ConfirmCancel() {
  PlaySound("Button2");
  ConfirmClear();
}

// Ends accepted and cancelled purchases alike. A bought wall or floor is owned but not selected,
// so the earlier picture has to return after a success too.
void Room::ConfirmClear() {
  ForgetPurchase();
  RestoreWallAndFloor();
  HideConfirm(ConfirmCancelAction());
}

// True means that something was opened: the confirmation, or the asset shop when emeralds are
// short. With a price of 50, a player with 50 gets the confirmation and one with 49 the shop.
// SelectSurface shows its preview only on true.
bool Room::OfferRoomItem(std::string_view itemName) {
  const auto entry = Goods::GetRoomInfo(itemName);  // logs an unknown name
  if (entry == nullptr || entry->itemName != itemName) return false;
  if (PlayInfo::GetEmerald() < entry->price) {
    OpenAssetShopBox();
  } else {
    DisplayConfirm(Define::Goods::ROOM, *entry->itemName, "", entry->asset, entry->price);
  }
  return true;
}

// ---- messages ------------------------------------------------------------------------------

void Room::DisplayMessage(std::string_view msg) {
  PlaySound("Button1");
  // Back stays disabled until both the history entry and the box are in place.
  HistoryManager::isBackDisable = true;
  HistoryManager::AddMenuHistory(HideMessageAction());
  if (messageBox != nullptr) messageBox->SetActive(true);
  if (messageText != nullptr) messageText->text = Common::GetLocalizedText(msg);
  HistoryManager::isBackDisable = false;
}

void Room::HideMessage() {
  if (messageText != nullptr) messageText->text.clear();
  if (messageBox != nullptr) messageBox->SetActive(false);
  // Takes out the entry DisplayMessage added; left behind, it would make a later back press act on
  // a closed box.
  HistoryManager::RemoveMenuHistory(HideMessageAction());
}

// ---- the asset shop --------------------------------------------------------------------------

void Room::OpenPurchaseEmerald(int count) {
  // The pack's name must be its amount in digits, since ConfirmOk parses it back into a number.
  const PackOffer pack = EmeraldPack(count);
  DisplayConfirm(Define::Goods::EMERALD, pack.name, pack.title, pack.asset, pack.price);
}

void Room::OpenAssetShopBox() {
  ShowAssetShop(CloseAssetShopBoxAction());
}

void Room::CloseAssetShopBox() {
  // Has to pass the same action that OpenAssetShopBox handed to ShowAssetShop.
  HideAssetShop(CloseAssetShopBoxAction());
  RestoreWallAndFloor();  // ends a wall or floor preview
}
