#pragma once

#include <functional>
#include <string>
#include <utility>

// A close operation bound to the object that owns it, for the back history.
// Two actions are equal when they name the same operation on the same owner, whatever
// their callables, so a box can remove "its" entry with a freshly made action:
//   HistoryManager::AddMenuHistory(MenuAction::Bind(this, &Shop::CloseShopBox, "CloseShopBox"));
//   HistoryManager::RemoveMenuHistory(MenuAction::Bind(this, &Shop::CloseShopBox, "CloseShopBox"));
class MenuAction {
 public:
  MenuAction(const void* owner, std::string operation, std::function<void()> run)
      : owner_(owner), operation_(std::move(operation)), run_(std::move(run)) {}

  // `operation` is the member's name as it shows in the history log.
  template <typename T>
  static MenuAction Bind(T* owner, void (T::*member)(), std::string operation) {
    return MenuAction(owner, std::move(operation), [owner, member] { (owner->*member)(); });
  }

  const void* owner() const { return owner_; }
  const std::string& operation() const { return operation_; }
  void operator()() const {
    if (run_) run_();
  }

  bool operator==(const MenuAction& other) const {
    return owner_ == other.owner_ && operation_ == other.operation_;
  }

 private:
  const void* owner_;
  std::string operation_;
  std::function<void()> run_;
};
