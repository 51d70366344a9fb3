#include "platform/cloud/cloud_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace engine {
namespace {

TEST(CloudWorker, RunsJobsInOrderOffTheCallersThread) {
  CloudWorker worker;
  std::vector<int> order;
  std::promise<std::thread::id> ran;
  for (int i = 0; i < 5; ++i) {
    worker.Post({[&, i] {
                   order.push_back(i);
                   if (i == 4) ran.set_value(std::this_thread::get_id());
                 },
                 {}});
  }
  EXPECT_NE(ran.get_future().get(), std::this_thread::get_id());
  worker.Shutdown();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(CloudWorker, ShutdownDrainsWithinBudgetOrCancelsEachJobOnce) {
  struct Row {
    const char* name;
    std::chrono::milliseconds budget;
    int expectRun;
    int expectCancelled;
  };
  for (const Row& row : std::vector<Row>{{"drain", std::chrono::milliseconds(60'000), 4, 0},
                                         {"cancel", std::chrono::milliseconds(0), 1, 3}}) {
    CloudWorker worker;
    std::atomic<int> run{0};
    std::atomic<int> cancelled{0};
    std::promise<void> started;
    std::promise<void> release;
    auto releaseFuture = release.get_future().share();
    // The first job holds the worker until Shutdown has been asked for.
    worker.Post({[&] {
                   started.set_value();
                   releaseFuture.wait();
                   ++run;
                 },
                 [&] { ++cancelled; }});
    for (int i = 0; i < 3; ++i) worker.Post({[&] { ++run; }, [&] { ++cancelled; }});
    started.get_future().wait();
    std::thread stopper([&] { worker.Shutdown(row.budget); });
    while (!worker.IsStopping()) std::this_thread::yield();
    release.set_value();
    stopper.join();
    EXPECT_EQ(run.load(), row.expectRun) << row.name;
    EXPECT_EQ(cancelled.load(), row.expectCancelled) << row.name;

    int late = 0;
    worker.Post({[&] { late += 10; }, [&] { late += 1; }});
    EXPECT_EQ(late, 1) << row.name << ": a job after shutdown is cancelled at once";
  }
}

}  // namespace
}  // namespace engine
