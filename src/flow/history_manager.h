#pragma once

#include <vector>

#include "engine/core/component.h"
#include "flow/menu_action.h"

namespace engine {
class GameObject;
}

// The back key's meaning. Every box that opens pushes its close action; the back key
// runs the most recent one (which removes itself); with nothing open it offers to quit
// through the quit box "Prefabs/QuitCanvas", except while the scene fades out to the
// next one (the box would open in a scene that is about to go). A played stage keeps an
// entry of its own at the bottom, so the back key never asks to quit from a stage. A
// shown advert ("AdPanel") is above every box: back closes it once its countdown allows.
//
// The history is class-wide and survives scene loads (SceneChanger::FadeTo empties it);
// each scene where the back key should work carries one HistoryManager component, which
// watches the key on its frame ticks wherever this build provides a back key (the
// desktop's Escape / pad Back).
//
// Protocol for boxes: set isBackDisable, AddMenuHistory(close), show the box, clear
// isBackDisable; the close operation hides the box and calls RemoveMenuHistory(close).
class HistoryManager : public engine::Component {
 public:
  // While true the back key runs no history action.
  static inline bool isBackDisable = false;
  // Close actions, most recent last.
  static inline std::vector<MenuAction> menuHistory;

  // The quit box of this scene, made on first use and reused.
  engine::GameObject* quitCanvas = nullptr;

  // Push / remove the first equal entry; both log the operation names, each followed
  // by " / ", as one line.
  static void AddMenuHistory(MenuAction funcion);
  static void RemoveMenuHistory(const MenuAction& funcion);
  static void RemoveAllMenuHistory();
  // Whether an entry equal to the action is on the stack.
  static bool HasMenuHistory(const MenuAction& funcion);

  // Ends the program after this frame.
  void QuitGame();
  // Plays "Button2", hides the quit box and removes its entry.
  void CloseQuitBox();
  // The action CloseQuitBox registers under.
  MenuAction CloseQuitBoxAction();

  void OnFrame() override;
  // Drops this manager's own entries, so no action outlives its owner.
  void OnDestroy() override;

 private:
  void OpenQuitBox();
  bool PrepareQuitBox();
};
