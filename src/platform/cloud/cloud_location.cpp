/*
 * Sorts a path by its root segment into a player's document or a fall report, refusing everything
 * else with a reason. A refusal leaves out unchanged.
 */
#include "platform/cloud/cloud_location.h"

namespace engine {
namespace {

constexpr const char* kUsersRoot = "users";
constexpr const char* kErrorsRoot = "errors";

}  // namespace

CloudStatus CloudLocation::Resolve(const CloudPath& path, bool forWrite, CloudLocation& out) {
  const auto& segments = path.Segments();
  if (segments.size() > kMaxDepth) {
    return CloudStatus::Failure("path is deeper than " + std::to_string(kMaxDepth) + " levels");
  }
  // users/g:123/coins gives key "g:123" and inside {"coins"}; a bare "users" falls through to the
  // last failure, so the whole player list can't be addressed.
  if (segments.size() >= 2 && segments[0] == kUsersRoot) {
    out.kind = Kind::PlayerNode;
    out.key = segments[1];
    out.inside = path.Tail(2);
    return CloudStatus::Success();
  }
  if (segments.size() >= 1 && segments[0] == kErrorsRoot) {
    if (!forWrite) return CloudStatus::Failure("fall reports under 'errors' cannot be read");
    if (segments.size() != 2) {
      return CloudStatus::Failure("a fall report is written whole at errors/<stage name>");
    }
    out.kind = Kind::FallReport;
    out.key = segments[1];
    // A reused out may still hold the inside path of an earlier player node.
    out.inside.clear();
    return CloudStatus::Success();
  }
  return CloudStatus::Failure("no such location '" + path.ToString() +
                              "': use users/<key>[/child] or errors/<stage name>");
}

}  // namespace engine
