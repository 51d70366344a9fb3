/*
 * Opens the buttons of the stages in the player's clear list, scrolls to the page of the current
 * stage and keeps the currency counters and the advert countdown up to date. OnCreate prepares the
 * shared data and listens to the advert signals; OnStart then wires the clicks, fills the list and
 * starts the scroll, and the physics steps roll the numbers. The reward panel and the message box
 * put a closing action into HistoryManager's menu history while they are open, and their hide
 * methods take it out again. Those actions are bound to this component, so OnDestroy removes
 * whatever is left.
 */
#include "screens/stage_list.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "data/common.h"
#include "data/define.h"
#include "data/play_info.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/sprite_sheet.h"
#include "engine/core/time.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "flow/audio_manager.h"
#include "flow/history_manager.h"
#include "flow/scene_changer.h"
#include "platform/clock.h"
#include "platform/date_time.h"
#include "screens/ready.h"
#include "screens/scroll_snap_rect.h"
#include "services/ad_mob_manager.h"

// State that OnStart works out itself, such as stageList and pageNumber, is not registered here.
ENGINE_REGISTER_COMPONENT(Stage, Field("messageBox", &Stage::messageBox), Field("blockBox", &Stage::blockBox),
                          Field("ready", &Stage::ready), Field("sceneChanger", &Stage::sceneChanger),
                          Field("textAd", &Stage::textAd), Field("assetInfo", &Stage::assetInfo),
                          Field("assetDiamond", &Stage::assetDiamond), Field("assetEmerald", &Stage::assetEmerald),
                          Field("rewardInfo", &Stage::rewardInfo), Field("rewardDiamond", &Stage::rewardDiamond),
                          Field("rewardEmerald", &Stage::rewardEmerald), Field("rewardText", &Stage::rewardText),
                          Field("listObject", &Stage::listObject), Field("messageText", &Stage::messageText),
                          Field("messageCloseButton", &Stage::messageCloseButton),
                          Field("rewardCloseButton", &Stage::rewardCloseButton), Field("roomButton", &Stage::roomButton),
                          Field("adButton", &Stage::adButton), Field("clearButtonSprite", &Stage::clearButtonSprite));

namespace {

constexpr const char* kSceneChangerName = "SceneChanger";  // the one made here
constexpr const char* kSceneChangerTemplate = "Prefabs/SceneChanger";
constexpr const char* kStageTag = "Stage";
constexpr const char* kRoomScene = "Room";
constexpr const char* kRewardDiamond = "DIAMOND";  // Define::Asset names
constexpr const char* kRewardEmerald = "EMERALD";

// Accepts null, so callers need not check optional scene objects, and skips SetActive when the
// object's own flag already matches.
void SetShown(engine::GameObject* obj, bool shown) {
  if (obj != nullptr && obj->activeSelf() != shown) obj->SetActive(shown);
}

// A new trigger list on `obj` with one click entry.
void OnClick(engine::GameObject* obj, std::function<void()> action) {
  if (obj == nullptr) return;
  obj->AddComponent<engine::EventTrigger>()->AddListener(
      engine::PointerEventType::PointerClick, [action = std::move(action)](engine::PointerEventData&) { action(); });
}

// The whole text has to be one number that fits 64 bits: "120" gives 120, while an empty text,
// "12a" or an overflow gives 0. A counter with such a text therefore starts rolling from 0.
std::int64_t ParseShown(const std::string& text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

// An assetResources that is already set is kept; it is filled in before Initialize runs.
void Stage::OnCreate() {
  // Before any component of the scene starts: the player's progress.
  if (Common::assetResources == nullptr) Common::assetResources = &engine().resources();
  Common::Initialize(engine());
  // The advert manager says when to block the buttons and what was paid.
  advertLoading_ = AdMobManager::OnRewardedAdLoading.Subscribe([this] { DisplayBlock(); });
  advertLoadEnded_ = AdMobManager::OnRewardedAdLoadEnded.Subscribe([this] { HideBlock(); });
  // The type goes on unchanged to DisplayRewardInfo, which picks the icon by comparing it with the
  // reward names above.
  rewardPaid_ = AdMobManager::OnRewardPaid.Subscribe(
      [this](const std::string& type, int amount) { DisplayRewardInfo(type, amount); });
}

void Stage::OnStart() {
  engine::Scene& here = scene();
  // 1. The boxes, hidden.
  SetShown(assetInfo, false);
  SetShown(rewardDiamond, false);
  SetShown(rewardEmerald, false);
  OnClick(rewardCloseButton, [this] { HideRewardInfo(); });
  SetShown(rewardInfo, false);
  OnClick(messageCloseButton, [this] { HideMessage(); });
  SetShown(textAd, false);
  SetShown(messageBox, false);
  SetShown(blockBox, false);
  OnClick(roomButton, [this] { GoMyRoom(); });

  // 2. The fader.
  if (sceneChanger == nullptr) {
    // The new object is stored in the same field a scene would set, so GetFader finds either one
    // in the same way.
    sceneChanger = here.Instantiate(kSceneChangerTemplate);
    if (sceneChanger != nullptr) sceneChanger->SetName(kSceneChangerName);
  }

  // 3. The rewarded advert.
  OnClick(adButton, [] {
    AudioManager::PlayEffect("Button1");
    if (AdMobManager::instance != nullptr) AdMobManager::instance->RequestRewardedAd();
  });

  // 4. A plain scroll view needs the content's width; a paging view lays it out itself.
  if (listObject != nullptr && listObject->rect() != nullptr && Paging() == nullptr) {
    // The width counts the pages beyond the first: five children give 480 * 4 = 1920.
    const float pages = static_cast<float>(listObject->childCount());
    listObject->rect()->SetSizeDelta({kPageWidth * (pages - 1.0f), 0.0f});
  }

  // 5.-6. Only open stages have a button.
  stageList = here.FindObjectsWithTag(kStageTag);
  // Everything is hidden first, so a button whose name matches no entry of the clear list stays
  // hidden.
  for (engine::GameObject* button : stageList) button->SetActive(false);
  if (auto list = PlayInfo::GetStageClearInfoList()) {
    for (const auto& entry : *list) {
      if (entry == nullptr) continue;
      // lastStageNumber starts at 1, so an empty list leaves stage 1 as the furthest. The entries
      // may come in any order, since just a higher number replaces the value.
      if (entry->stageNumber > lastStageNumber) {
        lastStageNumber = entry->stageNumber;
        PlayInfo::SetLastStageNumber(entry->stageNumber);
      }
      for (engine::GameObject* button : stageList) {
        if (!entry->stageName || button->name() != *entry->stageName) continue;
        button->SetActive(true);
        if (entry->stars > 0) AddStarImage(*button, entry->stars);
        // The interval decides by remainder, so its multiples count as boss stages and keep their
        // own look even when cleared.
        const bool isBoss = entry->stageNumber % SceneChanger::kBossStageInterval == 0;
        auto* image = button->GetComponent<engine::Image>();
        if (entry->isClear && !isBoss && clearButtonSprite != nullptr && image != nullptr) {
          image->sprite = clearButtonSprite;
        }
        // The button is captured by pointer; SelectStage later reads the stage from its name.
        OnClick(button, [this, button] { SelectStage(*button); });
      }
    }
  }

  // 7.-8. The current stage, or the furthest open one, and its page.
  if (PlayInfo::GetCurrentStage() == nullptr) PlayInfo::SetCurrentStage("Stage" + std::to_string(lastStageNumber));
  // Read back after the fallback above, because the lookup can still give null; the page then
  // follows lastStageNumber.
  const auto current = PlayInfo::GetCurrentStage();
  const int currentNumber = current != nullptr ? current->stageNumber : lastStageNumber;
  // Stage numbers start at 1, hence the shift before dividing: stage 10 gives 9 / 10 + 1 = page 1,
  // stage 11 gives 10 / 10 + 1 = page 2.
  pageNumber = (currentNumber - 1) / kStagesPerPage + 1;

  // 9.
  StartSequence(MoveStageList(true));
}

// Expects at least one star, which OnStart checks before the call: frames count from 0, so three
// stars use frame 2. Without a sheet the image is still made, with no sprite.
void Stage::AddStarImage(engine::GameObject& button, int stars) {
  const engine::SpriteSheetPtr sheet = engine().resources().LoadSpriteSheet(kStarSheet);
  engine::GameObject& star = scene().CreateObject("Star" + std::to_string(stars), &button);
  engine::RectTransform& rect = star.AddRectTransform();
  rect.SetAnchoredPosition({0.0f, kStarOffsetY});
  rect.SetSizeDelta({kStarWidth, kStarHeight});
  star.transform().SetLocalScale({1.0f, 1.0f, 1.0f});
  auto* image = star.AddComponent<engine::Image>();
  image->sprite = sheet != nullptr ? sheet->Frame(stars - 1) : nullptr;
  image->raycastTarget = false;  // the button under it takes the click
  star.SetActive(true);
}

// The button's name is the stage's name. The current stage is set before the ready box opens, so
// that the box opens with the clicked stage already chosen.
void Stage::SelectStage(engine::GameObject& button) {
  AudioManager::PlayEffect("Button1");
  button.transform().SetLocalScale({1.0f, 1.0f, 1.0f});
  PlayInfo::SetCurrentStage(button.name());
  if (ready != nullptr) ready->OpenReadyBox();
}

// Climbs from the list's parent to the first scroll view that has the list as its content, passing
// over outer or inner views that scroll something else. The result is null when that view has no
// ScrollSnapRect beside it, and the callers then treat the list as a plain one.
ScrollSnapRect* Stage::Paging() const {
  if (listObject == nullptr) return nullptr;
  for (engine::GameObject* at = listObject->parent(); at != nullptr; at = at->parent()) {
    auto* scroll = at->GetComponent<engine::ScrollRect>();
    if (scroll != nullptr && scroll->content == listObject) return at->GetComponent<ScrollSnapRect>();
  }
  return nullptr;
}

engine::Sequence Stage::MoveStageList(bool isInstant) {
  if (listObject == nullptr || listObject->rect() == nullptr) co_return;
  // 1. A paging view knows where its pages sit; a plain list has them every kPageWidth
  //    from its left edge. The paging view is told the page, so that its own page
  //    turning goes on from here (and its start shows the same page).
  ScrollSnapRect* paging = Paging();
  const int pageIndex = pageNumber - 1;
  if (paging != nullptr) paging->startingPage = pageIndex;
  // The content moves left to bring later pages into view: page 3 has index 2 and sits at x = -960
  // in a plain list.
  const engine::Vec2 target = paging != nullptr ? paging->PagePosition(pageIndex)
                                                : engine::Vec2{-static_cast<float>(pageIndex) * kPageWidth, 0.0f};
  // Taken once, before the loop. Each step blends from this fixed start, which makes the motion
  // even; reading the position anew would slow it down towards the end.
  const engine::Vec2 start = listObject->rect()->anchoredPosition();
  const float duration = isInstant ? 0.0f : kPageMoveSeconds;
  float elapsed = 0.0f;

  // 2.-3. One move per physics step until the time is up.
  for (;;) {
    elapsed += time().fixedDeltaTime();
    // A zero duration gives the full factor without dividing by zero, so an instant move lands on
    // its first pass. The cap at 1 keeps the last step from overshooting.
    const float factor = duration > 0.0f ? std::min(elapsed / duration, 1.0f) : 1.0f;
    listObject->rect()->SetAnchoredPosition({engine::Lerp(start.x, target.x, factor), 0.0f});
    if (elapsed > duration) break;
    co_await engine::NextPhysicsStep();
  }
  // SetPage jumps, so it has to wait until the glide is over; called earlier it would cut the
  // movement short.
  if (paging != nullptr) paging->SetPage(pageIndex);
}

void Stage::OnPhysicsStep() {
  if (!isUpdate) return;
  // 1. Every second step.
  const bool wasDisplay = isDisplay;
  // Flipped before the early return, or the counters would never get a turn. Starting from true,
  // the first step just flips the flag and the second does the work.
  isDisplay = !isDisplay;
  if (wasDisplay) return;
  // 2.-3. The emeralds held by the open ready box count as spent already.
  UpdateCounter(assetDiamond, PlayInfo::GetDiamond());
  // The balance is widened before the subtraction, so the difference is worked out in 64 bits.
  UpdateCounter(assetEmerald, std::int64_t{PlayInfo::GetEmerald()} - (ready != nullptr ? ready->GetTempEmerald() : 0));
  // 4.
  UpdateRewardCountdown();
}

// The label's text is the only memory of the value shown, so other code that writes to it changes
// where the roll goes on from.
void Stage::UpdateCounter(engine::Text* label, std::int64_t target) {
  if (label == nullptr) return;
  const std::int64_t shown = ParseShown(label->text);
  if (std::llabs(target - shown) > kCounterSnapDistance) {
    // From 0 to 100 the label shows 50, 75, 87, 93, 96; the gap is then 4, no longer above the
    // limit, and the next update writes 100. Without that limit, integer halving could stall one
    // short: (99 + 100) / 2 is 99 again.
    label->text = std::to_string((shown + target) / 2);
  } else if (shown != target) {
    label->text = std::to_string(target);
  }
}

void Stage::UpdateRewardCountdown() {
  if (textAd == nullptr) return;
  const engine::DateTime next(PlayInfo::GetNextRewardTime(), engine::DateTime::Kind::Local);
  // Both times are local and in ticks, so the difference is the waiting time left; zero or less
  // hides the label.
  const std::int64_t remaining = next.Ticks() - engine::Clock::Now().Ticks();
  const bool waiting = remaining > 0;
  SetShown(textAd, waiting);
  if (!waiting) return;
  // Whole units are cut off, not rounded, and each remainder stays within 0 to 59: 125.9 s left
  // shows "02:05". Five characters and the terminator fit the buffer.
  const auto minutes = static_cast<int>(remaining / engine::DateTime::kTicksPerMinute % 60);
  const auto seconds = static_cast<int>(remaining / engine::DateTime::kTicksPerSecond % 60);
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
  if (auto* label = textAd->GetComponent<engine::Text>()) label->text = text;
}

void Stage::DisplayAssetInfo(bool isShown) { SetShown(assetInfo, isShown); }

void Stage::DisplayRewardInfo(std::string_view type, int amount) {
  SetShown(assetInfo, true);
  SetShown(rewardDiamond, type == kRewardDiamond);
  SetShown(rewardEmerald, type == kRewardEmerald);
  if (rewardText != nullptr) rewardText->text = "+ " + std::to_string(amount);
  // A box like the others: the back key closes it. A second reward reuses the entry.
  HistoryManager::isBackDisable = true;
  // Adding without the check would stack a second entry for the same panel when another reward
  // arrives while it is open.
  if (!HistoryManager::HasMenuHistory(HideRewardInfoAction())) HistoryManager::AddMenuHistory(HideRewardInfoAction());
  SetShown(rewardInfo, true);
  HistoryManager::isBackDisable = false;
}

void Stage::HideRewardInfo() {
  SetShown(assetInfo, false);
  SetShown(rewardInfo, false);
  // Both the close button and the history entry lead here, so the entry is removed just when it is
  // still there.
  if (HistoryManager::HasMenuHistory(HideRewardInfoAction())) HistoryManager::RemoveMenuHistory(HideRewardInfoAction());
}

void Stage::DisplayMessage(std::string_view msg) { DisplayMessage(msg, nullptr); }

void Stage::DisplayMessage(std::string_view msg, std::function<void()> then) {
  // Replaces the follow-up of an earlier message; the overload without one passes null and so
  // clears it.
  afterMessage_ = std::move(then);
  AudioManager::PlayEffect("Button1");
  HistoryManager::isBackDisable = true;
  HistoryManager::AddMenuHistory(HideMessageAction());
  SetShown(messageBox, true);
  if (messageText != nullptr) messageText->text = Common::GetLocalizedText(msg);
  HistoryManager::isBackDisable = false;
}

void Stage::HideMessage() {
  if (messageText != nullptr) messageText->text.clear();
  SetShown(messageBox, false);
  HistoryManager::RemoveMenuHistory(HideMessageAction());
  // The member is emptied before the call, so a follow-up may open another message with its own
  // follow-up and not have it wiped. It runs last, when the box is hidden and its history entry
  // gone.
  if (auto then = std::exchange(afterMessage_, nullptr)) then();
}

void Stage::DisplayBlock() { SetShown(blockBox, true); }

void Stage::HideBlock() { SetShown(blockBox, false); }

// Null both when there is no fader object and when the object lacks the component, so callers
// check once.
SceneChanger* Stage::GetFader() const {
  return sceneChanger != nullptr ? sceneChanger->GetComponent<SceneChanger>() : nullptr;
}

void Stage::GoMyRoom() {
  AudioManager::PlayEffect("Button1");
  if (SceneChanger* fader = GetFader()) fader->FadeTo(kRoomScene);
}

void Stage::OnDestroy() {
  // No close action may outlive the screen it closes.
  std::erase_if(HistoryManager::menuHistory, [this](const MenuAction& action) { return action.owner() == this; });
}
