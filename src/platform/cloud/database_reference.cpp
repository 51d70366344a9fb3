#include "platform/cloud/database_reference.h"

#include "platform/cloud/cloud_database_core.h"

namespace engine {
namespace {

constexpr const char* kClosedText = "the cloud database is closed";
constexpr const char* kCancelledText = "cancelled: the cloud database is shutting down";

void Finish(const DatabaseReference::Completion& done, const CloudStatus& status) {
  if (done) done(status);
}

}  // namespace

DatabaseReference DatabaseReference::Child(std::string_view name) const {
  return DatabaseReference(core_, path_.Child(name));
}

void DatabaseReference::SetRawJsonValue(std::string json, std::optional<double> priority,
                                        Completion done) const {
  auto core = core_.lock();
  if (!core) return Finish(done, CloudStatus::Failure(kClosedText));
  core->Submit(
      [path = path_, json = std::move(json), priority, done](CloudStore& store) {
        auto value = nlohmann::json::parse(json, nullptr, false);
        if (value.is_discarded()) {
          return Finish(done, CloudStatus::Failure("not valid JSON for '" + path.ToString() + "'"));
        }
        Finish(done, store.SetValue(path, value, priority));
      },
      [done] { Finish(done, CloudStatus::Failure(kCancelledText)); });
}

void DatabaseReference::SetValue(nlohmann::json value, std::optional<double> priority,
                                 Completion done) const {
  auto core = core_.lock();
  if (!core) return Finish(done, CloudStatus::Failure(kClosedText));
  core->Submit([path = path_, value = std::move(value), priority,
                done](CloudStore& store) { Finish(done, store.SetValue(path, value, priority)); },
               [done] { Finish(done, CloudStatus::Failure(kCancelledText)); });
}

void DatabaseReference::UpdateChildren(std::map<std::string, nlohmann::json> children,
                                       Completion done) const {
  auto core = core_.lock();
  if (!core) return Finish(done, CloudStatus::Failure(kClosedText));
  core->Submit([path = path_, children = std::move(children),
                done](CloudStore& store) { Finish(done, store.UpdateChildren(path, children)); },
               [done] { Finish(done, CloudStatus::Failure(kCancelledText)); });
}

void DatabaseReference::GetValue(ReadCompletion done) const {
  auto core = core_.lock();
  if (!core) {
    if (done) done(CloudStatus::Failure(kClosedText), DataSnapshot(path_.Key(), {}, {}));
    return;
  }
  core->Submit(
      [path = path_, done](CloudStore& store) {
        CloudRead read = store.GetValue(path);
        if (done) done(read.status, DataSnapshot(path.Key(), std::move(read.value), read.priority));
      },
      [path = path_, done] {
        if (done) done(CloudStatus::Failure(kCancelledText), DataSnapshot(path.Key(), {}, {}));
      });
}

}  // namespace engine
