// The hit sequence's phases and the two flags read from them.
#include <gtest/gtest.h>

#include "stage/cat_damage_state.h"

namespace {

using Phase = CatDamageState::Phase;

struct PhaseCase {
  Phase phase;
  bool isDamage, isSuper;
  Phase afterStrike;  // a new blow in this phase
};

TEST(CatDamageState, FlagsAndANewBlowFollowThePhase) {
  const PhaseCase cases[] = {
      {Phase::kNone, false, false, Phase::kHit},
      {Phase::kHit, true, false, Phase::kHit},
      {Phase::kKnockBack, true, true, Phase::kKnockBack},
      {Phase::kInvulnerable, false, true, Phase::kKnockBack},
      {Phase::kRecovering, false, false, Phase::kHit},
  };
  for (const PhaseCase& c : cases) {
    CatDamageState state;
    state.phase = c.phase;
    SCOPED_TRACE(static_cast<int>(c.phase));
    EXPECT_EQ(state.isDamage(), c.isDamage);
    EXPECT_EQ(state.isSuper(), c.isSuper);
    state.Strike();
    EXPECT_EQ(state.phase, c.afterStrike);
  }
}

}  // namespace
