// Feeds arbitrary bytes to the template loader as a template document: it must reject
// or build it without crashing or leaking, and a failed load must leave nothing behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/runtime/document_loader.h"
#include "engine/runtime/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetEchoToConsole(false);
    return true;
  }();
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded()) return 0;

  engine::Engine engine;
  engine.resources().SetRoots({engine::Resources::DefaultContentDir(),
                               std::filesystem::path(CATDASH_SOURCE_DIR) / "tests/engine/fixtures/content"});
  // Templates named by the input resolve against the real content, so nested
  // instantiation, overrides and references are exercised too.
  engine::DocumentLoader loader(engine.scene());
  std::string error;
  engine::GameObject* made = loader.InstantiateDocument(document, "Fuzz.json", nullptr, error);
  if (made == nullptr && !engine.scene().roots().empty()) std::abort();  // a failed load left objects
  if (made != nullptr) {
    engine.RunFrame(0.02f);
    made->Destroy();
    engine.RunFrame(0.02f);
  }
  return 0;
}
