// The stage's progress only moves forward.
#include <gtest/gtest.h>

#include "stage/stage_flow.h"

namespace {

TEST(StageFlow, TheEndOfPlayOnlyMovesForward) {
  StageFlow flow;
  EXPECT_FALSE(flow.isSetUpDone());
  EXPECT_FALSE(flow.isSetUpFailed());
  EXPECT_FALSE(flow.isPlayOver());
  flow.SetUpDone();
  EXPECT_TRUE(flow.isSetUpDone());
  EXPECT_FALSE(flow.isSetUpFailed());
  flow.PlayOver();
  EXPECT_TRUE(flow.isPlayOver());
  EXPECT_FALSE(flow.isClearButtonsShown());
  flow.ClearButtonsShown();
  flow.PlayOver();  // a late fail request keeps the clear screen's buttons
  EXPECT_TRUE(flow.isPlayOver());
  EXPECT_TRUE(flow.isClearButtonsShown());
}

}  // namespace
