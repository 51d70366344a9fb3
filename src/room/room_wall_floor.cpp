// Wall and floor: the stored choice, choosing an owned picture, previewing one for sale.
#include <string>

#include "data/play_info.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "room/room.h"
#include "room/room_item_name.h"

namespace {

struct Surface {
  const char* category;
  const char* sheet;
};
constexpr Surface kWall{"wall", Room::kWallSheet};
constexpr Surface kFloor{"floor", Room::kFloorSheet};

engine::Image* ImageOf(engine::GameObject* object) {
  return object != nullptr ? object->GetComponent<engine::Image>() : nullptr;
}

// The number of the first owned item of the category that is in use, if any.
bool InUse(std::string_view category, int& number) {
  const auto items = PlayInfo::GetMyRoomInfoList();
  if (items == nullptr) return false;
  const std::string prefix = std::string(category) + "_";
  for (const auto& item : *items) {
    if (item == nullptr || !item->itemName || !item->itemName->starts_with(prefix)) continue;
    if (item->useYN != "Y") continue;
    number = RoomItemName::Number(*item->itemName);
    return true;
  }
  return false;
}

}  // namespace

void Room::SetWallItem() {
  int no = 0;
  if (InUse(kWall.category, no)) SelectWall(no);
}

void Room::SetFloorItem() {
  int no = 0;
  if (InUse(kFloor.category, no)) SelectFloor(no);
}

void Room::SelectWall(int no) { SelectSurface(kWall.category, kWall.sheet, wall, selectedWall, no); }

void Room::SelectFloor(int no) { SelectSurface(kFloor.category, kFloor.sheet, room, selectedFloor, no); }

void Room::SelectSurface(std::string_view category, std::string_view sheet, engine::GameObject* shownOn,
                         engine::SpritePtr& selected, int no) {
  engine::Image* image = ImageOf(shownOn);
  const std::string name = RoomItemName::Make(category, no);
  engine::SpritePtr picture = SheetFrame(sheet, no);
  if (picture == nullptr) return;  // no such picture to show or sell
  if (OwnsItem(name)) {
    // 1. Put it in use and save.
    selected = picture;
    std::string prefix(category);
    prefix.push_back('_');
    for (const auto& item : *PlayInfo::GetMyRoomInfoList()) {
      if (item != nullptr && item->itemName && item->itemName->starts_with(prefix)) {
        item->useYN = std::string(*item->itemName == name ? "Y" : "N");
      }
    }
    PlayInfo::SaveData();
  } else {
    // 2. A preview while it is offered; closing the offer shows `selected` again.
    if (image != nullptr) selected = image->sprite;
    if (!OfferRoomItem(name)) return;
  }
  // 3.
  if (image != nullptr) image->sprite = picture;
}

void Room::RestoreWallAndFloor() {
  if (engine::Image* image = ImageOf(wall); image != nullptr && selectedWall != nullptr) image->sprite = selectedWall;
  if (engine::Image* image = ImageOf(room); image != nullptr && selectedFloor != nullptr) {
    image->sprite = selectedFloor;
  }
}
