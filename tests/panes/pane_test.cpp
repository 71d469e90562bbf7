/*
 * Checks the order in which a dying pane tells its receivers and in which deferred updates run,
 * also when a callback changes the list being walked. Listeners append their letter to a shared
 * string, so a whole order is compared as one word.
 */
#include "panes/pane.h"

#include <functional>

#include "panes/deferred_updates.h"
#include "support/testing.h"

namespace duzevu {
namespace {

// Writes its letter into a log whenever it is told anything.
struct Listener final : PaneDeathNotificationReceiver, DeferredUpdateDelegate {
  Listener(char letter, std::string& log) : letter(letter), log(log) {}
  void PaneDying(Pane*) override { ApplyDeferredUpdate(); }
  void ApplyDeferredUpdate() override {
    log += letter;
    if (then) then();
  }

  char letter;
  std::string& log;
  // Runs after the letter is logged, to change a list in the middle of its walk.
  std::function<void()> then;
};

TEST(Pane, TellsItsReceiversOldestFirstAsItDies) {
  std::string log;
  auto told = [&] {
    log.clear();
    std::make_unique<Pane>(Rect{}).reset();
    return log;
  };
  Listener a('a', log), b('b', log);
  auto c = std::make_unique<Listener>('c', log);
  for (Listener* listener : {&a, &b, &a, c.get(), &b}) Pane::AddPaneDeathNotificationReceiver(listener);
  EXPECT_EQ(told(), "abacb");
  // False takes away one registration, the latest, so "abacb" becomes "abcb"; true takes them all.
  Pane::RemovePaneDeathNotificationReceiver(&a, false);
  EXPECT_EQ(told(), "abcb");
  Pane::RemovePaneDeathNotificationReceiver(&b, true);
  EXPECT_EQ(told(), "ac");
  // Destroying c while a is being told must keep c from being called.
  a.then = [&] { c.reset(); };
  EXPECT_EQ(told(), "a");
}

TEST(Pane, DeferredUpdatesRunOnceNewestFirst) {
  std::string log;
  Listener a('a', log), b('b', log), c('c', log), d('d', log);
  for (Listener* listener : {&a, &d, &b, &d, &c}) addDeferredUpdate(listener);
  // Newest first the order would be c, d, b, d, a. Here c removes both entries of d before their
  // turn, which leaves "cba".
  c.then = [&] { removeDeferredUpdate(&d); };
  // An update that adds itself again while it runs is neither run twice nor left waiting.
  a.then = [&] { addDeferredUpdate(&a); };
  EXPECT_TRUE(HasDeferredUpdate(&a));
  applyDeferredUpdates();
  EXPECT_EQ(log, "cba");
  EXPECT_FALSE(HasDeferredUpdate(&a));
}

}  // namespace
}  // namespace duzevu
