#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/define.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sprite.h"
#include "flow/asset_shop_box.h"
#include "flow/menu_action.h"
#include "flow/purchase_confirm.h"
#include "room/girl_layers.h"
#include "room/room_menus.h"
#include "room/room_wardrobe.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

// The controller of the "Room" scene, on "ScriptManager": the decorated room with its
// wall, floor, the girl, and the cats and furniture the player places by dragging. The
// class is split by concern across files:
//   room.cpp             building the room when it is created, the physics step (the
//                        currency panel and its counters), shared helpers
//   room_controls.cpp    attaching the scene's controls to the operations below
//   room_menu.cpp        the slide-in main menu, four sub menus, top bar, screenshot
//                        mode and the way back to the stage list
//   room_placement.cpp   placed items: rebuilding them, recording them, drawing order
//   room_wall_floor.cpp  wall and floor choice and preview
//   room_girl.cpp        the girl in layered parts and her wardrobe box
//   room_purchase.cpp    the room's own confirmation, message box and asset shop
// Its parts keep their own state: the menus (RoomMenus), the girl's layers
// (GirlLayers, three times: the girl, the wardrobe's preview and tabs), the wardrobe
// (RoomWardrobe); the confirmation and the asset shop are the flows the shop shares
// (PurchaseConfirm, AssetShopBox).
//
// Content: "Scenes/Room", with "ScriptManager" after the other root objects (a root is
// built and created before the next one exists). The scene sets the room's objects as its
// fields and those of its parts (the build hides the boxes); menus to be closed by
// CloseAllMenu carry the tag "RoomMenu"; "Canvas" and "Panel_Room" share size and centre.
class Room : public engine::Component, public PurchaseConfirm, public AssetShopBox {
 public:
  // ---- names and resources ---------------------------------------------------------------
  static constexpr const char* kScriptManager = "ScriptManager";
  static constexpr const char* kCatTemplate = "Prefabs/Room/Cat";
  static constexpr const char* kFurnitureTemplate = "Prefabs/Room/Furniture";
  static constexpr const char* kCatListTemplate = "Prefabs/Cats/RoomCat";
  static constexpr const char* kFurnitureSheet = "Sprites/Room/furniture";
  static constexpr const char* kWallSheet = "Sprites/Room/wall";
  static constexpr const char* kFloorSheet = "Sprites/Room/floor";
  static constexpr const char* kTabSheet = "Sprites/Room/tab";
  static constexpr const char* kRoomItemTag = "RoomItem";
  static constexpr const char* kRoomMenuTag = "RoomMenu";
  static constexpr const char* kUnavailable = "Unavailable";
  static constexpr const char* kGirlName = "Girl";

  // ---- layout and timing -----------------------------------------------------------------
  static constexpr float kSlideSeconds = 0.3f;       // s, every menu slide
  static constexpr float kMainMenuClosedX = -30.0f;  // anchored x, canvas units
  static constexpr float kMainMenuOpenX = 30.0f;
  static constexpr float kSubMenuClosedX = 0.0f;
  static constexpr float kSubMenuOpenX = 60.0f;
  static constexpr float kTopMenuShownY = 0.0f;      // anchored y
  static constexpr float kTopMenuHiddenY = 40.0f;
  static constexpr float kCatListStep = 64.0f;       // canvas units per cat list entry
  // Counters jump straight to the stored amount when the gap is below this.
  static constexpr int kCounterSnapGap = 5;
  // The girl's record always holds this x scale and no picture.
  static constexpr float kGirlScaleX = 1.5f;
  // A placed cat or furniture picture is drawn at this scale (mirrored when negative).
  static constexpr float kItemSkinScale = 1.5f;
  // The search for a placed element's root goes this many parents up.
  static constexpr int kItemSearchDepth = 9;

  // ---- fields ----------------------------------------------------------------------------
  engine::GameObject* sceneChanger = nullptr;
  RecordList<Define::RoomInfo> myItems;
  RecordList<Define::GoalInfo> myGoals;
  RecordList<Define::CatInfo> myCats;
  engine::GameObject* assetInfo = nullptr;
  engine::Text* assetDiamond = nullptr;
  engine::Text* assetEmerald = nullptr;
  // assetBox, assetShop, assetWidth: the room's asset shop (AssetShopBox).
  // confirmBox and the pending purchase (PurchaseConfirm): purchaseName holds a goal
  // name for GOAL, a room item name for ROOM, the pack's count for EMERALD.
  engine::GameObject* messageBox = nullptr;
  engine::Text* messageText = nullptr;  // its "Text_Message"
  engine::GameObject* messageOkButton = nullptr;
  RoomMenus menus;                     // the top bar, screenshot panel, main and sub menus
  engine::GameObject* canvas = nullptr;  // "Canvas": a dragged new item moves on it
  engine::GameObject* room = nullptr;    // "Panel_Room": the floor; placed items
  engine::GameObject* wall = nullptr;
  engine::GameObject* girl = nullptr;
  GirlLayers girlLayers;  // the girl in the room: "Girl_Skin" ...
  engine::GameObject* girlMenu = nullptr;
  GirlMenuButtons girlButtons;
  RoomWardrobe wardrobe;
  bool isDisplay = true;  // alternates each physics step
  engine::SpritePtr selectedWall;
  engine::SpritePtr selectedFloor;

  // ---- menus (room_menu.cpp) -------------------------------------------------------------
  void OpenMainMenu();
  void CloseMainMenu();
  void OpenSubMenuCat();
  void OpenSubMenuWall();
  void OpenSubMenuFloor();
  void OpenSubMenuFurniture();
  void CloseAllMenu() { CloseAllMenu(true); }
  // Also hides every item menu and the girl's menu (tag "RoomMenu").
  void CloseAllMenu(bool isMainMenuClose);
  // Shows an item menu or the girl's menu as a box of the back history: the back key
  // closes it (CloseRoomMenu) before anything below it.
  void ShowRoomMenu(engine::GameObject* menu);
  // Hides the open item or girl menu and records the drawing order its opening changed.
  void CloseRoomMenu();
  // Drops CloseRoomMenu from the back history once no room menu is open.
  void ForgetRoomMenu();
  void OpenScreenShotMode();
  void CloseScreenShotMode();
  void GoStageList();
  // Slides over kSlideSeconds, one move per physics step, ending exactly at the end.
  engine::Sequence MoveMenu(engine::GameObject* target, float startX, float endX);
  engine::Sequence CloseSubMenu(engine::GameObject* target, float startX, float endX);
  engine::Sequence MoveTopMenu(engine::GameObject* target, float startY, float endY);

  // ---- placed items (room_placement.cpp) ---------------------------------------------------
  // Builds the placed items from the store; entries naming nothing that exists are
  // skipped and positions are kept on screen (both logged).
  void SetRoomItem();
  // Records the placed element `target` belongs to (itself or up to nine parents).
  void SaveRoomItem(engine::GameObject* target);
  // Records the names of the room panel's children in drawing order, then saves the
  // arrangement when it differs from the one last saved. Every change of a placed
  // element ends here, so a drop, move, flip, picture change, reorder or removal is in
  // the save file at once, whatever way the game ends afterwards.
  void SetActiveRoomItemSiblings();
  // Puts the recorded drawing order back (build step 13).
  void RestoreSiblings();
  // Makes a dragged copy a child of the room panel at the same screen position.
  void PlaceInRoom(engine::GameObject& copy);
  // Tells a cat or furniture item made at run time of this room (its RoomItem and RoomDrag).
  void AttachItem(engine::GameObject& item);

  // ---- wall and floor (room_wall_floor.cpp) ------------------------------------------------
  void SetWallItem();
  void SetFloorItem();
  void SelectWall(int no);
  void SelectFloor(int no);

  // ---- the girl (room_girl.cpp) -------------------------------------------------------------
  void OpenGirlMenu();
  void CloseGirlMenu();
  void MoveBackwardGirl();
  void MoveForwardGirl();
  void OpenGirlPreviewBox();
  void CloseGirlPreviewBox();
  void DisplayGirlPreviewContent(std::string_view contentName);
  void SelectGirlPreviewSkin(int no);
  void SelectGirlPreviewTop(int no);
  void SelectGirlPreviewBottom(int no);
  void SelectGirlPreviewAccessory(int no);
  void SelectGirlPreviewHead(int no);
  void HideGirlPreviewSkin();
  void BuyGirlPreviewItem();
  void SetGirlItem(bool isSave);
  void SelectGirlSkin(int no, bool isSave);
  void SelectGirlTop(int no, bool isSave);
  void SelectGirlBottom(int no, bool isSave);
  void SelectGirlAccessory(int no, bool isSave);
  void SelectGirlHead(int no, bool isSave);
  void HideGirlSkin();
  void CheckGirlPreviewItem(std::string_view itemName);

  // ---- purchases (room_purchase.cpp) --------------------------------------------------------
  void DisplayConfirm(Define::Goods goods, std::string_view name, std::string_view title, Define::Asset asset,
                      int price);
  void ConfirmOk();
  void ConfirmCancel();
  void ConfirmClear();
  void DisplayMessage(std::string_view msg);
  void HideMessage();
  void OpenPurchaseEmerald(int count);
  void OpenAssetShopBox();
  void CloseAssetShopBox();
  // Offers a room item (wall, floor, furniture) not owned: the asset shop when the
  // emeralds are too few, else the confirmation. Names not in the catalogue are refused.
  // Returns false (logged) for a name the catalogue does not sell.
  bool OfferRoomItem(std::string_view itemName);
  // The confirmation's text: the question and the price with its currency (grey, 90 %).
  static std::string ConfirmMessage(Define::Asset asset, int price);

  // ---- helpers ---------------------------------------------------------------------------
  // The next shown value of a counter that is `shown` and should be `stored`.
  static int NextCounterValue(int shown, int stored);
  static bool OwnsItem(std::string_view itemName);
  static std::string CatSheetPath(std::string_view catName);
  // The first descendant of that name that is not being destroyed (inactive included).
  static engine::GameObject* FindLiveDescendant(const engine::GameObject& parent, std::string_view name);
  // A pointer-click entry on a control's EventTrigger (made when missing). A missing
  // control is logged when `what` is given and skipped.
  static void BindClick(engine::GameObject* control, std::string_view what, std::function<void()> action);
  static void PlaySound(const char* name);

  MenuAction CloseMainMenuAction() { return MenuAction::Bind(this, &Room::CloseMainMenu, "CloseMainMenu"); }
  MenuAction CloseScreenShotModeAction() {
    return MenuAction::Bind(this, &Room::CloseScreenShotMode, "CloseScreenShotMode");
  }
  MenuAction ConfirmCancelAction() { return MenuAction::Bind(this, &Room::ConfirmCancel, "ConfirmCancel"); }
  MenuAction HideMessageAction() { return MenuAction::Bind(this, &Room::HideMessage, "HideMessage"); }
  MenuAction CloseAssetShopBoxAction() {
    return MenuAction::Bind(this, &Room::CloseAssetShopBox, "CloseAssetShopBox");
  }
  MenuAction CloseRoomMenuAction() { return MenuAction::Bind(this, &Room::CloseRoomMenu, "CloseRoomMenu"); }
  MenuAction CloseGirlPreviewBoxAction() {
    return MenuAction::Bind(this, &Room::CloseGirlPreviewBox, "CloseGirlPreviewBox");
  }

  void OnCreate() override;
  void OnPhysicsStep() override;
  // Drops this room's back-history entries.
  void OnDestroy() override;

 private:
  void DressSkin(const GirlLayers& layers, int no);
  void DressPart(const GirlLayers& layers, std::string_view category, int no);
  void PreviewPart(std::string_view category, int no);

  // Build steps (room.cpp).
  void LocalizeLabels();
  void HideBoxes();
  void AddSkinsFromGoals();
  void BuildCatList();
  void HideLockMarks();
  void BindControls();  // room_controls.cpp
  void UpdateCounter(engine::Text* label, int stored);
  void RestoreWallAndFloor();
  void SelectSurface(std::string_view category, std::string_view sheet, engine::GameObject* shownOn,
                     engine::SpritePtr& selected, int no);
  engine::SpritePtr SheetFrame(std::string_view sheet, int index);
  // Opens a sub menu and closes the other three.
  void OpenSubMenu(engine::GameObject* menu);
  // A placed element of the store: made, named, placed and clamped; null when skipped.
  engine::GameObject* BuildPlacedItem(const Define::ActiveRoomItem& entry, const std::string& upper);
  void ClampIntoRoom(engine::GameObject& element, std::string_view upperType);
  // The placed items and the drawing order as one comparable text.
  static std::string ArrangementOf();
  void SaveArrangement();

  // The arrangement as the save file holds it (as built, or as last saved from here).
  std::string savedArrangement_;
};
