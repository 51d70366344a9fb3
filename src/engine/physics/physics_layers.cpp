/*
 * Keeps the layer names and two bit matrices, and answers whether two layers meet by testing one
 * bit. Loading parses the JSON into a separate LayerTable and copies it into the object only once
 * the whole document has proved valid, so a failed load leaves names, matrices and revision as
 * they were. The revision goes up after the copy, which tells holders of derived masks, such as
 * LayerMaskCache, to look their names up again. Layers out of range meet nothing and have an empty
 * name.
 */
#include "engine/physics/physics_layers.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"

namespace engine {
namespace {

// Bit b of row a tells whether layers a and b meet, and bit a of row b must say the same.
struct LayerTable {
  std::array<std::string, PhysicsLayers::kMaxLayers> names;
  std::array<uint32_t, PhysicsLayers::kMaxLayers> collide;
  std::array<uint32_t, PhysicsLayers::kMaxLayers> contact;
};

// The content file's names, so code that runs before the file is loaded agrees with it.
constexpr std::array<std::string_view, 10> kBuiltInNames = {
    "Default", "Ground", "Trap", "Player", "Enemy", "Passing", "Item", "Goal", "UI", "Bullet"};

// Slots past the built-in names keep empty strings, which mark them as unused. The matrices must
// be filled, as the arrays have no initial value of their own.
LayerTable BuiltInTable() {
  LayerTable table;
  for (size_t i = 0; i < kBuiltInNames.size(); ++i) table.names[i] = kBuiltInNames[i];
  table.collide.fill(PhysicsLayers::kAllLayers);
  table.contact.fill(PhysicsLayers::kAllLayers);
  return table;
}

bool ValidLayer(int layer) { return layer >= 0 && layer < PhysicsLayers::kMaxLayers; }

int FindIn(const std::array<std::string, PhysicsLayers::kMaxLayers>& names, std::string_view name) {
  // Unused slots hold empty names, so without this test an empty name would match the first of
  // them.
  if (name.empty()) return PhysicsLayers::kNoLayer;
  for (int i = 0; i < PhysicsLayers::kMaxLayers; ++i) {
    if (names[static_cast<size_t>(i)] == name) return i;
  }
  return PhysicsLayers::kNoLayer;
}

// Clears both halves to keep the matrix symmetric: for a = 3 and b = 5, row 3 loses bit 5 (0x20)
// and row 5 loses bit 3 (0x08). With a == b the same bit is cleared twice, and the layer stops
// meeting itself.
void ClearPair(std::array<uint32_t, PhysicsLayers::kMaxLayers>& rows, int a, int b) {
  rows[static_cast<size_t>(a)] &= ~(1u << b);
  rows[static_cast<size_t>(b)] &= ~(1u << a);
}

// Reads one list of pairs into `rows`.
Result<void> ApplyPairs(const nlohmann::json& list, const char* key, const LayerTable& names,
                       std::array<uint32_t, PhysicsLayers::kMaxLayers>& rows) {
  // Pairs only take bits away, so their order and any repeats make no difference. An error can
  // leave `rows` half changed, which does no harm because ParseTable then drops the whole table.
  if (!list.is_array()) return Error{std::string("\"") + key + "\" must be an array of name pairs"};
  for (const auto& pair : list) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
      return Error{std::string("\"") + key + "\" entry " + pair.dump() + " is not a pair of names"};
    }
    const std::string first = pair[0].get<std::string>();
    const std::string second = pair[1].get<std::string>();
    const int a = FindIn(names.names, first);
    if (a == PhysicsLayers::kNoLayer) return Error{"unknown layer \"" + first + "\" in \"" + key + "\""};
    // The star is special only in second place; as the first name it goes through the normal
    // lookup. The loop also covers unnamed slots.
    if (second == "*") {
      // Every other layer: a layer keeps meeting its own kind (UI with UI).
      for (int b = 0; b < PhysicsLayers::kMaxLayers; ++b) {
        if (b != a) ClearPair(rows, a, b);
      }
      continue;
    }
    const int b = FindIn(names.names, second);
    if (b == PhysicsLayers::kNoLayer) return Error{"unknown layer \"" + second + "\" in \"" + key + "\""};
    ClearPair(rows, a, b);
  }
  return {};
}

Result<LayerTable> ParseTable(std::string_view text) {
  // The last argument turns exceptions off, so malformed text comes back as a discarded value.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return Error{"not valid JSON"};
  if (!doc.is_object()) return Error{"the document must be an object"};
  const auto layers = doc.find("layers");
  if (layers == doc.end() || !layers->is_array()) return Error{"\"layers\" must be an array of names"};
  // Must precede the loop below, which writes names[i] into a fixed array of kMaxLayers entries.
  if (layers->size() > static_cast<size_t>(PhysicsLayers::kMaxLayers)) return Error{"more than 32 layers"};
  LayerTable out;
  out.names.fill("");
  out.collide.fill(PhysicsLayers::kAllLayers);
  out.contact.fill(PhysicsLayers::kAllLayers);
  for (size_t i = 0; i < layers->size(); ++i) {
    const auto& name = (*layers)[i];
    if (!name.is_string() || name.get<std::string>().empty()) {
      return Error{"layer " + std::to_string(i) + " has no name"};
    }
    // Only the names before i are filled in yet, so a match means a repeat. Lookup returns the
    // first match, so a second layer of that name could not be reached by name.
    if (FindIn(out.names, name.get<std::string>()) != PhysicsLayers::kNoLayer) {
      return Error{"layer \"" + name.get<std::string>() + "\" is listed twice"};
    }
    out.names[i] = name.get<std::string>();
  }
  // Runs after all names are stored, since ApplyPairs resolves pairs against them; the order of
  // the keys in the document is therefore free.
  if (const auto it = doc.find("noContact"); it != doc.end()) {
    if (Result<void> applied = ApplyPairs(*it, "noContact", out, out.contact); !applied.ok()) return applied.error();
  }
  // Layers that never meet cannot push each other either.
  out.collide = out.contact;
  // Applied after the copy, which would otherwise overwrite it. These pairs leave `contact` alone,
  // so such layers pass through each other while their triggers still report.
  if (const auto it = doc.find("noCollision"); it != doc.end()) {
    if (Result<void> applied = ApplyPairs(*it, "noCollision", out, out.collide); !applied.ok()) return applied.error();
  }
  return out;
}

}  // namespace

PhysicsLayers::PhysicsLayers() {
  const LayerTable table = BuiltInTable();
  names_ = table.names;
  collide_ = table.collide;
  contact_ = table.contact;
}

int PhysicsLayers::NameToLayer(std::string_view name) const {
  const int layer = FindIn(names_, name);
  if (layer == kNoLayer) Log::Error("Physics layer not found : " + std::string(name));
  return layer;
}

std::string PhysicsLayers::LayerToName(int layer) const {
  return ValidLayer(layer) ? names_[static_cast<size_t>(layer)] : std::string();
}

// With the built-in table, "Ground" (1) and "Enemy" (4) give 0b10010 = 18. An empty list, or one
// with only unknown names, gives 0.
uint32_t PhysicsLayers::LayerMask(std::initializer_list<std::string_view> names) const {
  uint32_t mask = 0;
  for (std::string_view name : names) {
    const int layer = NameToLayer(name);
    if (layer != kNoLayer) mask |= 1u << layer;
  }
  return mask;
}

uint32_t PhysicsLayers::LayerMask(const std::vector<std::string>& names) const {
  uint32_t mask = 0;
  for (const std::string& name : names) {
    const int layer = NameToLayer(name);
    // kNoLayer is -1, and shifting by a negative amount is undefined.
    if (layer != kNoLayer) mask |= 1u << layer;
  }
  return mask;
}

bool PhysicsLayers::Collide(int layerA, int layerB) const {
  // Also protects the array index and the shift below; colliders use -1 for a layer out of range,
  // which therefore collides with nothing.
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
  return (collide_[static_cast<size_t>(layerA)] >> layerB) & 1u;
}

bool PhysicsLayers::Contact(int layerA, int layerB) const {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
  return (contact_[static_cast<size_t>(layerA)] >> layerB) & 1u;
}

// Bit n of the row stands for layer n, so one row answers for all partners at once; an invalid
// layer gets 0, matching Collide.
uint32_t PhysicsLayers::CollideRow(int layer) const {
  return ValidLayer(layer) ? collide_[static_cast<size_t>(layer)] : 0u;
}

uint32_t PhysicsLayers::ContactRow(int layer) const {
  return ValidLayer(layer) ? contact_[static_cast<size_t>(layer)] : 0u;
}

Result<void> PhysicsLayers::LoadFromJson(std::string_view text, std::string_view sourceName) {
  // The members stay untouched until the parse has succeeded.
  Result<LayerTable> parsed = ParseTable(text);
  if (!parsed.ok()) {
    Error error{std::string(sourceName) + ": " + parsed.error().message};
    Log::Error("Physics layers error: " + error.message);
    return error;
  }
  names_ = parsed.value().names;
  collide_ = parsed.value().collide;
  contact_ = parsed.value().contact;
  // Only a successful load counts, even if the new table equals the old one.
  ++revision_;
  return {};
}

Result<void> PhysicsLayers::LoadFromFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    Error error{path + ": file not found"};
    Log::Error("Physics layers error: " + error.message);
    return error;
  }
  std::ostringstream text;
  text << file.rdbuf();
  // The path becomes the source name in messages. An empty file gets this far and fails there as
  // invalid JSON.
  return LoadFromJson(text.str(), path);
}

}  // namespace engine
