#pragma once

#include <functional>
#include <memory>

#include "platform/cloud/cloud_store.h"
#include "platform/cloud/cloud_worker.h"

namespace engine {

// What a CloudDatabase, its references and its analytics share: the store and the one
// worker thread that alone touches it. Internal to the cloud backend.
class CloudDatabaseCore {
 public:
  explicit CloudDatabaseCore(std::unique_ptr<CloudStore> store) : store_(std::move(store)) {}
  ~CloudDatabaseCore() { worker_.Shutdown(); }  // before the store goes
  CloudDatabaseCore(const CloudDatabaseCore&) = delete;
  CloudDatabaseCore& operator=(const CloudDatabaseCore&) = delete;

  // `run` gets the store on the worker; `cancel` runs instead when the job is dropped.
  void Submit(std::function<void(CloudStore&)> run, std::function<void()> cancel) {
    worker_.Post({[this, run = std::move(run)] { run(*store_); }, std::move(cancel)});
  }
  CloudWorker& Worker() { return worker_; }
  const CloudStore& Store() const { return *store_; }

 private:
  std::unique_ptr<CloudStore> store_;
  CloudWorker worker_;
};

}  // namespace engine
