// The slide-in menus, the top bar, screenshot mode and the way back to the stage list.
#include "engine/core/game_object.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/runtime/engine.h"
#include "flow/history_manager.h"
#include "flow/scene_changer.h"
#include "flow/slide.h"
#include "room/room.h"

namespace {

// A missing target or rectangle reads as 0, so callers can pass a menu that is not set.
float AnchoredX(const engine::GameObject* target) {
  return target != nullptr && target->rect() != nullptr ? target->rect()->anchoredPosition().x : 0.0f;
}
float AnchoredY(const engine::GameObject* target) {
  return target != nullptr && target->rect() != nullptr ? target->rect()->anchoredPosition().y : 0.0f;
}

}  // namespace

// Slides one menu while every other sub menu slides shut. With the main menu as target, this
// closes an open sub menu as well.
engine::Sequence Room::MoveMenu(engine::GameObject* target, float startX, float endX) {
  // The other sub menus go back behind the target.
  for (engine::GameObject* menu : menus.subMenus) {
    if (menu == target) continue;
    menu->SetAsFirstSibling();
    // Started on its own rather than awaited, so the closing slides run alongside the target's.
    StartSequence(CloseSubMenu(menu, AnchoredX(menu), kSubMenuClosedX));
  }
  co_await Slide(target, SlideAxis::X, startX, endX, kSlideSeconds, time().fixedDeltaTime());
}

engine::Sequence Room::CloseSubMenu(engine::GameObject* target, float startX, float endX) {
  // A menu already resting at its end position needs no slide, so closed sub menus cost nothing
  // when another opens.
  if (startX == endX) co_return;
  co_await Slide(target, SlideAxis::X, startX, endX, kSlideSeconds, time().fixedDeltaTime());
}

engine::Sequence Room::MoveTopMenu(engine::GameObject* target, float startY, float endY) {
  return Slide(target, SlideAxis::Y, startY, endY, kSlideSeconds, time().fixedDeltaTime());
}

void Room::OpenMainMenu() {
  HistoryManager::isBackDisable = true;
  HistoryManager::AddMenuHistory(CloseMainMenuAction());
  // Passing false matters: true would call CloseMainMenu, which starts a closing slide and removes
  // the history entry just added.
  CloseAllMenu(false);
  StartSequence(MoveMenu(menus.mainMenu, kMainMenuClosedX, kMainMenuOpenX));
  HistoryManager::isBackDisable = false;
}

void Room::CloseMainMenu() {
  // Starts from the present x, so closing during the opening slide does not jump.
  StartSequence(MoveMenu(menus.mainMenu, AnchoredX(menus.mainMenu), kMainMenuClosedX));
  HistoryManager::RemoveMenuHistory(CloseMainMenuAction());
}

void Room::OpenSubMenu(engine::GameObject* menu) {
  if (menu == nullptr) return;
  // Sub menus add no history entry of their own; they close through MoveMenu when another menu
  // moves.
  StartSequence(MoveMenu(menu, AnchoredX(menu), kSubMenuOpenX));
}

void Room::OpenSubMenuCat() { OpenSubMenu(menus.subMenuCat); }
void Room::OpenSubMenuWall() { OpenSubMenu(menus.subMenuWall); }
void Room::OpenSubMenuFloor() { OpenSubMenu(menus.subMenuFloor); }
void Room::OpenSubMenuFurniture() { OpenSubMenu(menus.subMenuFurniture); }

void Room::CloseAllMenu(bool isMainMenuClose) {
  // The main menu's slide takes the sub menus with it; with false only the tagged room menus are
  // hidden.
  if (isMainMenuClose) CloseMainMenu();
  for (engine::GameObject* menu : scene().FindObjectsWithTag(kRoomMenuTag)) menu->SetActive(false);
  ForgetRoomMenu();
}

void Room::ShowRoomMenu(engine::GameObject* menu) {
  if (menu == nullptr) return;
  // One entry stands for whichever room menu is open (opening one closes the others).
  HistoryManager::isBackDisable = true;
  // Adding only when absent keeps a single entry, matching the single removal in ForgetRoomMenu.
  if (!HistoryManager::HasMenuHistory(CloseRoomMenuAction())) HistoryManager::AddMenuHistory(CloseRoomMenuAction());
  menu->SetActive(true);
  HistoryManager::isBackDisable = false;
}

// Leaves the main menu and sub menus alone, unlike CloseAllMenu(true).
void Room::CloseRoomMenu() {
  for (engine::GameObject* menu : scene().FindObjectsWithTag(kRoomMenuTag)) menu->SetActive(false);
  SetActiveRoomItemSiblings();
  ForgetRoomMenu();
}

void Room::ForgetRoomMenu() {
  if (HistoryManager::HasMenuHistory(CloseRoomMenuAction())) HistoryManager::RemoveMenuHistory(CloseRoomMenuAction());
}

void Room::OpenScreenShotMode() {
  HistoryManager::isBackDisable = true;
  HistoryManager::AddMenuHistory(CloseScreenShotModeAction());
  // Removes the main and room menu entries but not the screenshot entry added above, which
  // CloseScreenShotMode takes out.
  CloseAllMenu(true);
  StartSequence(MoveTopMenu(menus.topMenu, kTopMenuShownY, kTopMenuHiddenY));
  if (menus.screenshot != nullptr) menus.screenshot->SetActive(true);
  HistoryManager::isBackDisable = false;
}

void Room::CloseScreenShotMode() {
  if (menus.screenshot != nullptr) menus.screenshot->SetActive(false);
  // Slides back from wherever the bar stands, even if it was still on its way out.
  StartSequence(MoveTopMenu(menus.topMenu, AnchoredY(menus.topMenu), kTopMenuShownY));
  HistoryManager::RemoveMenuHistory(CloseScreenShotModeAction());
}

void Room::GoStageList() {
  PlaySound("Button1");
  // The fade needs a SceneChanger; without one the stage list is loaded directly.
  auto* changer = sceneChanger != nullptr ? sceneChanger->GetComponent<SceneChanger>() : nullptr;
  if (changer != nullptr) {
    changer->FadeTo("StageList");
  } else {
    engine().LoadScene("StageList");
  }
}
