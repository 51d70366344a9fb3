/*
 * Ties each member of the stage screen to its field name in two constant tables, one for objects
 * and one for texts. The slot accessors hand out views of these tables, and ForgetRemoved walks
 * the same ones to clear pointers to what has left the scene. A member missing from its table
 * would be neither offered by name nor cleared, so a new member needs its row here.
 */
#include "stage/stage_screen.h"

#include <unordered_set>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"

namespace {

using S = StageScreen;

constexpr S::ObjectSlot kObjects[] = {
    {"pauseButton", &S::pauseButton},
    {"failPopup", &S::failPopup},
    {"failBox", &S::failBox},
    {"pausePopup", &S::pausePopup},
    {"pauseBox", &S::pauseBox},
    {"tutorialPopup", &S::tutorialPopup},
    {"tutorialBox", &S::tutorialBox},
    {"buttonBlock", &S::buttonBlock},
    {"hintButton", &S::hintButton},
    {"rewardBox", &S::rewardBox},
    {"heartBox", &S::heartBox},
    {"canvasStage", &S::canvasStage},
    {"coinIcon", &S::coinIcon},
    {"crouchButton", &S::crouchButton},
    {"hideButton", &S::hideButton},
    {"attackButton", &S::attackButton},
    {"jumpButton", &S::jumpButton},
    {"controlPanel", &S::controlPanel},
    {"resumeButton", &S::resumeButton},
    {"pauseRestartButton", &S::pauseRestartButton},
    {"pauseListButton", &S::pauseListButton},
    {"failRestartButton", &S::failRestartButton},
    {"failListButton", &S::failListButton},
    {"countdownPanel", &S::countdownPanel},
    {"jumpKeyCap", &S::jumpKeyCap},
    {"attackKeyCap", &S::attackKeyCap},
    {"crouchKeyCap", &S::crouchKeyCap},
    {"hideKeyCap", &S::hideKeyCap},
    {"pauseKeyCap", &S::pauseKeyCap},
    {"hintKeyCap", &S::hintKeyCap},
};

constexpr S::TextSlot kTexts[] = {
    {"coinCounter", &S::coinCounter},
    {"totalCoinText", &S::totalCoinText},
    {"stageTitle", &S::stageTitle},
    {"stageTitleShadow", &S::stageTitleShadow},
    {"countdownText", &S::countdownText},
};

}  // namespace

std::span<const StageScreen::ObjectSlot> StageScreen::ObjectSlots() { return kObjects; }

std::span<const StageScreen::TextSlot> StageScreen::TextSlots() { return kTexts; }

void StageScreen::ForgetRemoved(const engine::Scene& scene, std::span<engine::GameObject** const> more) {
  // Pointers are only compared here, never followed, until found among the live ones.
  std::unordered_set<const engine::GameObject*> objects;
  // Texts have a set of their own because a text component can go while its object stays.
  std::unordered_set<const engine::Text*> texts;
  for (engine::GameObject* object : scene.AllObjects(true)) {
    objects.insert(object);
    for (engine::Text* text : object->GetComponents<engine::Text>()) texts.insert(text);
  }
  // A member that was null already is not in the set either and just stays null, so unset optional
  // objects need no check of their own.
  for (const ObjectSlot& slot : kObjects) {
    if (!objects.contains(this->*slot.member)) this->*slot.member = nullptr;
  }
  // Each entry is the address of one of the owner's pointers, so the owner's own variable is
  // cleared. The entries themselves must not be null.
  for (engine::GameObject** object : more) {
    if (!objects.contains(*object)) *object = nullptr;
  }
  for (const TextSlot& slot : kTexts) {
    if (!texts.contains(this->*slot.member)) this->*slot.member = nullptr;
  }
}
