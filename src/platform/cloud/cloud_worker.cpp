#include "platform/cloud/cloud_worker.h"

namespace engine {

CloudWorker::CloudWorker() : thread_([this] { Loop(); }) {}

CloudWorker::~CloudWorker() { Shutdown(); }

void CloudWorker::Post(Job job) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      queue_.push_back(std::move(job));
      wake_.notify_one();
      return;
    }
  }
  if (job.cancel) job.cancel();
}

void CloudWorker::Shutdown(std::chrono::milliseconds drainBudget) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      stopping_ = true;
      drainDeadline_ = std::chrono::steady_clock::now() + drainBudget;
    }
    wake_.notify_all();
  }
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

std::size_t CloudWorker::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

bool CloudWorker::IsStopping() const {
  std::lock_guard lock(mutex_);
  return stopping_;
}

void CloudWorker::Loop() {
  for (;;) {
    Job job;
    bool cancelled = false;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping and drained
      job = std::move(queue_.front());
      queue_.pop_front();
      cancelled = stopping_ && std::chrono::steady_clock::now() >= drainDeadline_;
    }
    if (cancelled) {
      if (job.cancel) job.cancel();
    } else if (job.run) {
      job.run();
    }
  }
}

}  // namespace engine
