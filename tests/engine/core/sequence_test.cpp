/*
 * Checks sequences, the coroutines that a component starts and the engine resumes frame by frame.
 * StartSequence runs the body at once up to its first wait; after that, running frames with the
 * headless driver moves it on. The tests record frame numbers, log lines or counters from inside
 * the coroutines to see when they resume. They also cover how a sequence is stopped and that its
 * locals are destroyed with it.
 */
#include "engine/core/sequence.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"

namespace engine {
namespace {

class Host : public Component {};

// Counts its steps in `progress`; `marks` logs the frame number at each step.
Sequence Steps(std::vector<int64_t>* marks, const Time* time, WaitAwaiter (*wait)(float), float seconds,
               int count) {
  for (int i = 0; i < count; ++i) {
    // The wait comes before the mark, so starting the sequence records nothing and each mark
    // belongs to a resumption.
    co_await wait(seconds);
    marks->push_back(time->frameCount());
  }
}

struct Fixture {
  // The order of declaration matters: the object comes from the engine's scene, the host from the
  // object, and the driver refers to the engine.
  Engine engine;
  GameObject& object = engine.scene().CreateObject("Host");
  Host* host = object.AddComponent<Host>();
  HeadlessDriver driver{engine, 0.02f};
};

TEST(SequenceTest, WaitsResumeOnTheRightFrame) {
  struct Case {
    const char* name;
    WaitAwaiter (*wait)(float);
    float seconds;
    float timeScale;
    std::vector<int64_t> expected;  // frame numbers of the resumptions
  };
  // Sequences start after frame 1, so the next frame is 2. A wait of 0.1 s needs 0.1 / 0.02 = 5
  // frames and ends in frame 6. An empty list means that no resumption came within the ten frames
  // run below.
  const Case cases[] = {
      {"Wait(0) resumes the next frame", Wait, 0.0f, 1.0f, {2}},
      {"NextFrame resumes the next frame", [](float) { return NextFrame(); }, 0.0f, 1.0f, {2}},
      {"Wait(0.1) takes 5 frames of 20 ms", Wait, 0.1f, 1.0f, {6}},
      {"scaled waits stop at time scale 0", Wait, 0.1f, 0.0f, {}},
      {"unscaled waits go on at time scale 0", WaitUnscaled, 0.1f, 0.0f, {6}},
      {"physics-step waits stop at time scale 0", [](float) { return NextPhysicsStep(); }, 0.0f, 0.0f, {}},
      {"physics-step waits resume after the next step", [](float) { return NextPhysicsStep(); }, 0.0f, 1.0f,
       {2}},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.driver.RunFrames(0);
    f.engine.time().SetTimeScale(c.timeScale);
    std::vector<int64_t> marks;
    // Started "in frame 1": frameCount is 0 before any frame, so run one frame first.
    f.driver.RunFrames(1);
    f.host->StartSequence(Steps(&marks, &f.engine.time(), c.wait, c.seconds, 1));
    f.driver.RunFrames(10);
    EXPECT_EQ(marks, c.expected) << c.name;
  }
}

TEST(SequenceTest, PhysicsStepWaitsRunOncePerStep) {
  Fixture f;
  f.driver.RunFrames(1);
  std::vector<int64_t> marks;
  f.host->StartSequence(Steps(&marks, &f.engine.time(), [](float) { return NextPhysicsStep(); }, 0.0f, 3));
  // A 40 ms frame holds two 20 ms steps. Frame 2 resumes the sequence twice and the first step of
  // frame 3 gives the third mark, hence 2, 2, 3.
  HeadlessDriver twoSteps(f.engine, 0.04f);  // two physics steps per frame
  twoSteps.RunFrames(2);
  EXPECT_EQ(marks, (std::vector<int64_t>{2, 2, 3}));
  EXPECT_FLOAT_EQ(f.engine.time().deltaTime(), 0.04f);
}

Sequence Nested(std::vector<std::string>* log) {
  log->push_back("inner start");
  co_await NextFrame();
  log->push_back("inner end");
}

Sequence Outer(std::vector<std::string>* log) {
  log->push_back("outer start");
  // The inner sequence starts at once, and the outer one goes on in the same frame in which the
  // inner one ends.
  co_await Nested(log);
  log->push_back("outer end");
}

TEST(SequenceTest, AwaitingASequenceRunsItInline) {
  Fixture f;
  std::vector<std::string> log;
  const SequenceHandle h = f.host->StartSequence(Outer(&log));
  EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
  EXPECT_TRUE(f.host->IsSequenceRunning(h));
  f.driver.RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
  EXPECT_FALSE(f.host->IsSequenceRunning(h));
}

// Sets *counter at each step; deactivates / destroys / stops as asked in between.
Sequence Ticker(int* counter, GameObject* deactivate) {
  for (int i = 0; i < 100; ++i) {
    ++*counter;
    // The start counts to 1 and the next frame to 2. Deactivating here doesn't cut the body short,
    // so the counter reaches 3 before the wait at which the sequence ends.
    if (deactivate != nullptr && *counter == 2) {
      deactivate->SetActive(false);
      ++*counter;  // still runs: the stop takes effect at the next wait
    }
    co_await NextFrame();
  }
}

TEST(SequenceTest, StopRules) {
  enum class How { Handle, Deactivate, DeactivateSelf, Destroy, OtherOwnerDestroyed, StopAll };
  struct Case {
    const char* name;
    How how;
    int expectedCounter;
  };
  // The count is 1 where the stop comes right after the start. Where a frame runs first, it is 2
  // when Destroy is called, and the step in the following frame makes it 3 before the object goes.
  const Case cases[] = {
      {"stop by handle ends it", How::Handle, 1},
      {"deactivating the object ends it", How::Deactivate, 1},
      {"code after a self-deactivation runs to the next wait", How::DeactivateSelf, 3},
      // Destroy takes effect at the end of the frame: one more step runs before it.
      {"destroying the object ends it", How::Destroy, 3},
      {"a sequence owned by another component ends with that owner", How::OtherOwnerDestroyed, 3},
      {"StopAllSequences ends it", How::StopAll, 1},
  };
  for (const auto& c : cases) {
    Fixture f;
    GameObject& other = f.engine.scene().CreateObject("Other");
    Host* otherHost = other.AddComponent<Host>();
    int counter = 0;
    Component* owner = c.how == How::OtherOwnerDestroyed ? static_cast<Component*>(otherHost) : f.host;
    const SequenceHandle h =
        owner->StartSequence(Ticker(&counter, c.how == How::DeactivateSelf ? &f.object : nullptr));
    ASSERT_TRUE(h) << c.name;
    switch (c.how) {
      case How::Handle: f.host->StopSequence(h); break;
      case How::Deactivate: f.object.SetActive(false); break;
      case How::DeactivateSelf: break;
      case How::Destroy: f.driver.RunFrames(1); f.object.Destroy(); break;
      case How::OtherOwnerDestroyed: f.driver.RunFrames(1); other.Destroy(); break;
      case How::StopAll: f.host->StopAllSequences(); break;
    }
    // A sequence that was still alive would go on counting during these frames and miss the
    // expected value.
    f.driver.RunFrames(5);
    EXPECT_EQ(counter, c.expectedCounter) << c.name;
    EXPECT_EQ(f.engine.sequences().runningCount(), 0) << c.name;
  }
}

TEST(SequenceTest, StartOnInactiveObjectIsRefused) {
  Fixture f;
  f.object.SetActive(false);
  int counter = 0;
  // The counter stays 0: calling Ticker only creates the coroutine, and a refused start never
  // enters its body.
  EXPECT_FALSE(f.host->StartSequence(Ticker(&counter, nullptr)));
  EXPECT_EQ(counter, 0);
}

TEST(SequenceTest, AForeignHandleIsIgnored) {
  Fixture f;
  Host* second = f.object.AddComponent<Host>();
  int counter = 0;
  const SequenceHandle h = f.host->StartSequence(Ticker(&counter, nullptr));
  // Both components sit on the same object, so this shows that a handle belongs to the component
  // that started the sequence, not to its object.
  second->StopSequence(h);
  EXPECT_TRUE(f.host->IsSequenceRunning(h));
}

// Counts live instances, so the test can see whether the locals of a suspended coroutine have been
// destroyed.
struct Tracked {
  int* alive;
  explicit Tracked(int* a) : alive(a) { ++*alive; }
  ~Tracked() { --*alive; }
};

Sequence HoldsLocals(int* alive) {
  Tracked outer(alive);
  // The pointer is passed as a parameter, which is copied into the inner coroutine's own frame; a
  // capture would live in the lambda object instead. With both coroutines waiting, two Tracked
  // objects are alive.
  co_await [](int* a) -> Sequence {
    Tracked inner(a);
    co_await Wait(100.0f);
  }(alive);
}

TEST(SequenceTest, StoppingMidWaitDestroysEveryFrame) {
  // Declared outside the block because destroying the fixture still writes to it through the
  // waiting sequence's locals.
  int alive = 0;
  {
    Fixture f;
    const SequenceHandle h = f.host->StartSequence(HoldsLocals(&alive));
    EXPECT_EQ(alive, 2);
    f.host->StopSequence(h);
    EXPECT_EQ(alive, 0);
    f.host->StartSequence(HoldsLocals(&alive));
    EXPECT_EQ(alive, 2);
  }  // the engine goes with a sequence still waiting
  EXPECT_EQ(alive, 0);
}

Sequence Throws() {
  // The wait moves the throw out of StartSequence and into a later frame, where the engine resumes
  // the sequence and has to catch the exception.
  co_await NextFrame();
  throw std::runtime_error("boom");
}

TEST(SequenceTest, AFailingSequenceIsLoggedAndEnds) {
  Fixture f;
  LogCapture capture;
  f.host->StartSequence(Throws());
  f.driver.RunFrames(2);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom"));
  EXPECT_EQ(f.engine.sequences().runningCount(), 0);
}

}  // namespace
}  // namespace engine
