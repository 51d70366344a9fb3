/*
 * Wires the shop screen together at start: it checks the controllers it works with, gives the
 * ready screen a way in, then builds the confirm, cat, goal and asset boxes in turn. The helpers
 * below give those parts a common way to play sounds, attach clicks and show messages. Missing
 * controllers or controls are logged or passed over, so the rest of the screen still starts.
 */
#include "shop/shop.h"

#include <string>
#include <utility>

#include "engine/animation/animator.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/audio_manager.h"
#include "screens/option.h"
#include "screens/ready.h"
#include "screens/stage_list.h"
#include "services/localization_manager.h"

namespace {

// A field of one of the shared boxes, bound as the shop's own.
template <typename T, typename Box>
constexpr T Shop::*Own(T Box::*member) {
  // A pointer to an inherited member has the base's type, even when written as &Shop::confirmBox.
  // Returning it as a member of Shop uses the implicit base-to-derived conversion, so a
  // registration that expects the component's own type accepts it.
  return member;
}

}  // namespace

// Fields of the cat shop and the draw are reached in two steps, first the part held by Shop and
// then the member inside it. Fields from the shared boxes go through Own, and the shop's own are
// given directly.
ENGINE_REGISTER_COMPONENT(
    Shop, Field("stage", &Shop::stage), Field("localizationManager", &Shop::localizationManager),
    Field("option", &Shop::option), Field("ready", &Shop::ready), Field("confirmBox", Own(&Shop::confirmBox)),
    Field("confirmMessage", Own(&Shop::confirmMessage)), Field("confirmOkButton", Own(&Shop::confirmOkButton)),
    Field("confirmCancelButton", Own(&Shop::confirmCancelButton)), Field("catBox", &Shop::catShop, &ShopCatBox::catBox),
    Field("catTower", &Shop::catShop, &ShopCatBox::catTower),
    Field("catOpenButton", &Shop::catShop, &ShopCatBox::openButton),
    Field("catCloseButton", &Shop::catShop, &ShopCatBox::closeButton),
    Field("gachaButton", &Shop::catShop, &ShopCatBox::gachaButton),
    Field("drawBox", &Shop::catShop, &ShopCatBox::drawBox), Field("anchors", &Shop::catShop, &ShopCatBox::anchors),
    Field("gachaBox", &Shop::draw, &ShopCatDraw::gachaBox), Field("gachaCat", &Shop::draw, &ShopCatDraw::gachaCat),
    Field("catName", &Shop::draw, &ShopCatDraw::catName), Field("goalBox", &Shop::goalBox),
    Field("goalShop", &Shop::goalShop), Field("goalOpenButton", &Shop::goalOpenButton),
    Field("goalCloseButton", &Shop::goalCloseButton), Field("assetBox", Own(&Shop::assetBox)),
    Field("assetPanel", Own(&Shop::assetPanel)), Field("assetShop", Own(&Shop::assetShop)),
    Field("assetOpenButton", Own(&Shop::assetOpenButton)), Field("assetCloseButton", Own(&Shop::assetCloseButton)),
    Field("packButtons", Own(&Shop::packButtons)));

void Shop::OnStart() {
  // 1. The screen's other controllers, on "ScriptManager".
  if (option == nullptr) engine::Log::Error("Shop: no Option on ScriptManager");
  // Start-up goes on without a stage; DisplayMessage then shows nothing.
  if (stage == nullptr) engine::Log::Error("Shop: no Stage on ScriptManager");
  // The callback captures this shop, so it may be called only while the shop exists.
  if (ready != nullptr) ready->openAssetShopBox = [this] { OpenAssetShopBox(); };
  // 2. to 7. The boxes, found while active, then hidden.
  BuildConfirm();
  BuildCatTower();
  BuildGoalShop();
  BuildAssetShop();
}

void Shop::PlaySound(const char* name) {
  AudioManager::PlayEffect(name);
}

// Runs `action` on a click of `control`. A null control is logged under the name `what` and left
// unbound, so one absent button does not stop the others from being set up.
void Shop::BindClick(engine::GameObject* control, std::string_view what, std::function<void()> action) {
  if (control == nullptr) {
    engine::Log::Error("Shop: no control " + std::string(what) + " in the scene");
    return;
  }
  auto* trigger = control->GetComponent<engine::EventTrigger>();
  // Reuses a trigger already on the control and adds one only when there is none.
  if (trigger == nullptr) trigger = control->AddComponent<engine::EventTrigger>();
  trigger->AddListener(engine::PointerEventType::PointerClick,
                       [action = std::move(action)](engine::PointerEventData&) { action(); });
}

// Forwards the key to the stage list's message display, and drops it silently when there is no
// stage.
void Shop::DisplayMessage(std::string_view key) {
  if (stage != nullptr) stage->DisplayMessage(key);
}
