#include "platform/cloud/libpq_library.h"

#include <memory>

#include "engine/core/shared_library.h"

namespace engine {
namespace {

struct Loaded {
  std::unique_ptr<SharedLibrary> library;
  LibPq functions;
  std::string error;
  bool ok = false;
};

Loaded Load() {
  Loaded out;
  out.library = SharedLibrary::Open("libpq.so.5", &out.error);
  if (out.library == nullptr) return out;
#define CATDASH_LIBPQ_BIND(name) \
  if (!out.library->Bind(&out.functions.name, #name, &out.error)) return out;
  CATDASH_LIBPQ_FUNCTIONS(CATDASH_LIBPQ_BIND)
#undef CATDASH_LIBPQ_BIND
  out.ok = true;
  return out;
}

}  // namespace

const LibPq* LibPq::Get(std::string* error) {
  static const Loaded loaded = Load();
  if (!loaded.ok && error != nullptr) *error = "PostgreSQL client library: " + loaded.error;
  return loaded.ok ? &loaded.functions : nullptr;
}

}  // namespace engine
