// Feeds arbitrary bytes to the stage-map converter as a Tiled map, against the game's
// class table, and builds what converts: no input may crash, hang or leak, and a map
// that fails leaves no objects behind.
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/resources/tiled_map.h"
#include "engine/runtime/document_loader.h"
#include "engine/runtime/engine.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)fuzz::ScratchFolder();
  const nlohmann::json map = nlohmann::json::parse(fuzz::Text(data, size), nullptr, false);
  if (map.is_discarded()) return 0;
  engine::Engine engine;
  std::string error;
  const auto converted = engine::TiledMap::ConvertMap(map, engine.resources(), "Prefabs/Stages/Fuzz", error);
  if (!converted) {
    if (error.empty()) std::abort();  // a failure says why
    return 0;
  }
  engine::DocumentLoader loader(engine.scene());
  engine::GameObject* made = loader.InstantiateDocument(*converted, "Prefabs/Stages/Fuzz.tmj", nullptr, error);
  if (made == nullptr && !engine.scene().roots().empty()) std::abort();
  if (made != nullptr) {
    engine.RunFrame(0.02f);
    made->Destroy();
    engine.RunFrame(0.02f);
  }
  return 0;
}
