#include "platform/cloud/libpq_library.h"

#include <string>

#include "engine/core/shared_library.h"

namespace engine {
namespace {

BoundLibrary<LibPq> Load() {
  auto bindAll = [](const SharedLibrary& library, LibPq& f, std::string& error) {
#define CATDASH_BIND(name) library.Bind(&f.name, #name, &error) &&
    return CATDASH_LIBPQ_FUNCTIONS(CATDASH_BIND) true;
#undef CATDASH_BIND
  };
  return OpenAndBind<LibPq>("libpq.so.5", bindAll);
}

}  // namespace

const LibPq* LibPq::Get(std::string* error) {
  static const BoundLibrary<LibPq> loaded = Load();
  if (!loaded.ok && error != nullptr) *error = "PostgreSQL client library: " + loaded.error;
  return loaded.ok ? &loaded.functions : nullptr;
}

}  // namespace engine
