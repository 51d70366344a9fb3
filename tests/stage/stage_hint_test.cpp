// An open hint closes on its action's key, once, and only while it is open.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "stage/stage_hint.h"

namespace {

TEST(StageHint, ItsKeyClosesItOnceAndOnlyWhileOpen) {
  engine::Input input;
  input.InjectButton("Jump", true);
  input.Update();
  ASSERT_TRUE(input.GetButtonDown("Jump"));

  StageHint hint;
  int closed = 0;
  hint.SetCloser([&] {
    ++closed;
    hint.Clear();
  }, "Jump");
  hint.CloseOnInput(input);
  EXPECT_EQ(closed, 0) << "not open yet";

  hint.Open();
  hint.CloseOnInput(input);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(hint.isOpen());

  hint.Open();  // opened again without a closer: the key does nothing
  hint.CloseOnInput(input);
  EXPECT_EQ(closed, 1);

  hint.SetCloser([&] { ++closed; }, "Attack");
  hint.CloseOnInput(input);
  EXPECT_EQ(closed, 1) << "another action's key";
}

}  // namespace
