#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

// One thread that runs queued jobs in order, so that a backend's calls never overlap
// and never run on the caller's thread. Posting costs one lock and a wake-up.
//
// Every job is either run or cancelled, exactly once. Shutdown stops taking new jobs,
// lets queued jobs run until the drain budget is spent, cancels the rest and joins the
// thread; the job running at that moment finishes (it is bounded by the store's
// timeouts).
class CloudWorker {
 public:
  struct Job {
    std::function<void()> run;
    // Called instead of `run` when the job will not run (shutdown); on the worker thread,
    // or on the posting thread when the worker is already stopped.
    std::function<void()> cancel;
  };

  CloudWorker();
  ~CloudWorker();  // Shutdown with the default budget
  CloudWorker(const CloudWorker&) = delete;
  CloudWorker& operator=(const CloudWorker&) = delete;

  static constexpr std::chrono::milliseconds kDefaultDrainBudget{3000};

  void Post(Job job);
  void Shutdown(std::chrono::milliseconds drainBudget = kDefaultDrainBudget);

  // Jobs waiting, not counting the one running. For tests and diagnostics.
  std::size_t Pending() const;
  // True once Shutdown has been asked for.
  bool IsStopping() const;

 private:
  void Loop();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  bool stopping_ = false;
  std::chrono::steady_clock::time_point drainDeadline_{};
  std::thread thread_;
};

}  // namespace engine
