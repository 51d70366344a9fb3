// Placed items: rebuilding them from the store, recording them, drawing order.
#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "data/goods.h"
#include "data/play_info.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_layout.h"
#include "room/room.h"
#include "room/room_drag.h"
#include "room/room_item.h"
#include "room/room_item_name.h"

namespace {

// Compared with the output of RoomItemName::Upper, and also passed to ClampIntoRoom as the type
// whose bounds apply.
constexpr const char* kUpperGirl = "GIRL";
constexpr const char* kUpperCat = "CAT";
constexpr const char* kUpperFurniture = "FURNITURE";

bool IsCatalogueCat(std::string_view name) {
  for (const auto& cat : Goods::GetCatList()) {
    if (cat->catName && *cat->catName == name) return true;
  }
  return false;
}

// A stored x scale as the item shows it: its sign, at the item scale. Values that are no
// mirror of the item scale (0, huge, not a number) are logged.
float SkinScaleX(float stored, const std::string& name) {
  const float magnitude = Room::kItemSkinScale;
  // Stored values within 0.001 of the item scale or its negative pass without a log entry. The
  // finite test is needed as well, because a comparison with NaN is false and would let it through
  // unlogged.
  if (!std::isfinite(stored) || std::fabs(std::fabs(stored) - magnitude) > 1e-3f) {
    engine::Log::Error("Room: placed item " + name + " had the scale " + std::to_string(stored) + "; reset");
  }
  // Only the sign of a finite value survives, so a bad record can mirror an item but never resize
  // it. NaN and both infinities give the positive scale.
  return std::signbit(stored) && std::isfinite(stored) ? -magnitude : magnitude;
}

}  // namespace

// Rebuilds the room from the stored list, in list order. The girl is already there and is only
// moved; cats and furniture are created. A bad entry is logged or passed over on its own, so it
// does not stop the ones after it.
void Room::SetRoomItem() {
  const auto items = PlayInfo::GetActiveRoomItemList();
  if (items == nullptr || room == nullptr) return;
  std::set<std::string> built;
  for (const auto& entry : *items) {
    if (entry == nullptr || !entry->itemName) continue;
    const std::string& name = *entry->itemName;
    const std::string upper = RoomItemName::Upper(name);
    // All spellings that Upper turns into GIRL count as one name; other names are compared
    // exactly. The name is entered before the item is built, so the first record wins even if
    // building it fails.
    if (!built.insert(upper == kUpperGirl ? std::string(kGirlName) : name).second) {
      engine::Log::Error("Room: placed item " + name + " is recorded twice; the repeat is skipped");
      continue;
    }
    // 1.
    if (upper == kUpperGirl) {
      if (girl != nullptr && girl->rect() != nullptr) {
        girl->rect()->SetAnchoredPosition({entry->posX, entry->posY});
        ClampIntoRoom(*girl, kUpperGirl);
      }
      continue;
    }
    // 2.-4.
    if (BuildPlacedItem(*entry, upper) == nullptr) {
      engine::Log::Error("Room: placed item " + name + " names nothing the room has; skipped");
    }
  }
}

// The name's prefix picks the sheet and the template, then the record supplies position, mirroring
// and picture. All null returns come no later than the Instantiate check, so a refused record
// leaves no half-built object in the room. After that, a missing rect, RoomItem, skin or image
// only skips the steps that need it. The caller must have checked that itemName is set.
engine::GameObject* Room::BuildPlacedItem(const Define::ActiveRoomItem& entry, const std::string& upper) {
  const std::string& name = *entry.itemName;
  const bool isCat = upper.starts_with(kUpperCat);
  const bool isFurniture = !isCat && upper.starts_with(kUpperFurniture);
  if (!isCat && !isFurniture) return nullptr;
  engine::Resources& resources = engine().resources();
  engine::SpriteSheetPtr sheet;
  if (isCat) {
    // Only the catalogue's cats have a sheet and a place in the cat list.
    if (!IsCatalogueCat(name)) return nullptr;
    sheet = resources.LoadSpriteSheet(CatSheetPath(name));
  } else {
    if (Goods::GetRoomInfo(name)->itemName != name) return nullptr;  // logs unknown names
    sheet = resources.LoadSpriteSheet(kFurnitureSheet);
  }
  if (sheet == nullptr) return nullptr;
  engine::GameObject* item = scene().Instantiate(isCat ? kCatTemplate : kFurnitureTemplate, room);
  if (item == nullptr) return nullptr;
  item->SetName(name);
  AttachItem(*item);
  if (item->rect() != nullptr) item->rect()->SetAnchoredPosition({entry.posX, entry.posY});
  // Clamping reads the anchored position, so it has to follow the line that sets it.
  ClampIntoRoom(*item, isCat ? kUpperCat : kUpperFurniture);
  auto* roomItem = item->GetComponent<RoomItem>();
  engine::GameObject* skin = roomItem != nullptr ? roomItem->skin : nullptr;
  if (skin != nullptr) skin->transform().SetLocalScale({SkinScaleX(entry.scaleX, name), kItemSkinScale, 1.0f});
  auto* skinImage = skin != nullptr ? skin->GetComponent<engine::Image>() : nullptr;
  if (isCat && roomItem != nullptr) roomItem->sprites = sheet->frames;
  const std::string sprite = entry.sprite.value_or("");
  bool matched = false;
  for (const engine::SpritePtr& frame : sheet->frames) {
    if (frame == nullptr || frame->name != sprite) continue;
    if (skinImage != nullptr) skinImage->sprite = frame;
    // A cat whose sprite has the suffix "0" gets order 0, any other matched sprite -1. Without a
    // match the template's order stays.
    if (isCat && roomItem != nullptr) roomItem->order = RoomItemName::Suffix(sprite) == "0" ? 0 : -1;
    matched = true;
    break;
  }
  if (!matched) {
    // The template's picture stays (cats), or the item's own number picks it (furniture).
    if (isFurniture && skinImage != nullptr) {
      // If the sheet has no frame for that number, the template's picture stays.
      if (engine::SpritePtr frame = sheet->Frame(RoomItemName::Number(name))) skinImage->sprite = frame;
    }
    engine::Log::Error("Room: placed item " + name + " has no picture \"" + sprite + "\"");
  }
  return item;
}

// Pulls a position back inside the bounds for the element's own size and the current screen size,
// so a place that was valid in another window may be moved here. The stored record is not changed.
void Room::ClampIntoRoom(engine::GameObject& element, std::string_view upperType) {
  engine::RectTransform* rect = element.rect();
  if (rect == nullptr) return;
  const engine::Rect local = engine::UiLayout::LocalRect(element);
  const RoomDrag::Bounds bounds =
      RoomDrag::ComputeBounds(upperType, {local.width, local.height}, engine().screenSize(), RoomDrag::Margins{});
  const engine::Vec2 stored = rect->anchoredPosition();
  const engine::Vec2 clamped = RoomDrag::Clamp(stored, bounds);
  if (clamped != stored) {
    engine::Log::Error("Room: placed item " + element.name() + " was off the room at (" + std::to_string(stored.x) +
                       ", " + std::to_string(stored.y) + "); moved inside");
    rect->SetAnchoredPosition(clamped);
  }
}

// Moves each named child to the end in turn, so the last name ends up last. With children B, X, A
// and the list A, B the result is X, A, B: children the list does not name come first and keep
// their order. The items must have been built by SetRoomItem before this runs.
void Room::RestoreSiblings() {
  const auto siblings = PlayInfo::GetActiveRoomItemSiblings();
  if (siblings == nullptr || room == nullptr) return;
  // The names are those of the room panel's children; the menus hold entries of the
  // same names, so the search stays inside the panel.
  std::set<std::string> seen;
  for (const std::string& name : *siblings) {
    if (!seen.insert(name).second) {
      engine::Log::Error("Room: drawing order names " + name + " twice; the repeat is skipped");
      continue;
    }
    engine::GameObject* child = nullptr;
    for (const auto& candidate : room->children()) {
      // An object waiting for destruction can still be a child, and must not be taken for a live
      // one of the same name.
      if (!candidate->isDestroyRequested() && candidate->name() == name) {
        child = candidate.get();
        break;
      }
    }
    if (child == nullptr) {
      engine::Log::Error("Room: drawing order names " + name + ", which is not in the room; skipped");
      continue;
    }
    // Done after the search loop has ended, because it reorders the children that loop walks
    // through.
    child->SetAsLastSibling();
  }
}

// Accepts the item itself or an object inside it, and climbs the parents to the one with the room
// item tag.
void Room::SaveRoomItem(engine::GameObject* target) {
  // 1.
  engine::GameObject* element = target;
  for (int depth = 0; element != nullptr && depth <= kItemSearchDepth; ++depth) {
    if (element->CompareTag(kRoomItemTag)) break;
    element = element->parent();
  }
  // The tag is tested again because the loop can also end by running out of parents or depth.
  if (element == nullptr || !element->CompareTag(kRoomItemTag) || element->rect() == nullptr) return;
  // 2.-4.
  std::shared_ptr<Define::ActiveRoomItem> record;
  // The girl gets a fixed scale and no sprite, since SetRoomItem restores only her position.
  if (element->name() == kGirlName) {
    const engine::Vec2 p = element->rect()->anchoredPosition();
    record = std::make_shared<Define::ActiveRoomItem>(element->name(), p.x, p.y, kGirlScaleX, "");
  } else {
    record = RoomItem::GetItemData(element);
  }
  // The record goes in before the sibling list, whose update ends in SaveArrangement; one save
  // then covers both.
  PlayInfo::SetActiveRoomItem(record);
  // 5.
  SetActiveRoomItemSiblings();
}

// Records the live children from first to last, which is the order RestoreSiblings replays.
void Room::SetActiveRoomItemSiblings() {
  if (room == nullptr) return;
  auto names = std::make_shared<std::vector<std::string>>();
  for (const auto& child : room->children()) {
    if (!child->isDestroyRequested()) names->push_back(child->name());
  }
  PlayInfo::SetActiveRoomItemSiblings(names);
  SaveArrangement();
}

// Builds a text used only for comparison. Control characters end or separate the fields, records
// and lists, so the names AB, C and A, BC give different texts. A missing list reads like an empty
// one.
std::string Room::ArrangementOf() {
  // Exact float texts: a move of any size is a change.
  std::ostringstream text;
  // The default six digits would print both 100.0001 and 100.0002 as 100 and hide the move.
  text << std::hexfloat;
  if (const auto items = PlayInfo::GetActiveRoomItemList()) {
    for (const auto& item : *items) {
      if (item == nullptr) continue;
      text << item->itemName.value_or("") << '\x1f' << item->posX << '\x1f' << item->posY << '\x1f' << item->scaleX
           << '\x1f' << item->sprite.value_or("") << '\x1e';
    }
  }
  text << '\x1d';
  if (const auto siblings = PlayInfo::GetActiveRoomItemSiblings()) {
    for (const std::string& name : *siblings) text << name << '\x1e';
  }
  return text.str();
}

// Saves only when the arrangement differs from the last one written here, so a tap that moves
// nothing causes no save.
void Room::SaveArrangement() {
  std::string now = ArrangementOf();
  if (now == savedArrangement_) return;
  PlayInfo::SaveData();
  savedArrangement_ = std::move(now);
}

void Room::PlaceInRoom(engine::GameObject& copy) {
  if (room == nullptr) return;
  // Read before the parent changes and applied again afterwards, so the copy stays at the same
  // place on the screen.
  const engine::Vec3 screen = copy.transform().position();
  copy.SetParent(room, true);
  engine::UiLayout::SetScreenPosition(copy, {screen.x, screen.y});
}

// Gives the item's components their way back to this room. Either component may be absent.
void Room::AttachItem(engine::GameObject& item) {
  if (auto* roomItem = item.GetComponent<RoomItem>()) roomItem->room = this;
  if (auto* drag = item.GetComponent<RoomDrag>()) {
    drag->room = this;
    drag->roomCanvas = room;
  }
}
