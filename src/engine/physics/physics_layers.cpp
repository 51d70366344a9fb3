#include "engine/physics/physics_layers.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"

namespace engine {
namespace {

struct LayerTable {
  std::array<std::string, PhysicsLayers::kMaxLayers> names;
  std::array<uint32_t, PhysicsLayers::kMaxLayers> collide;
  std::array<uint32_t, PhysicsLayers::kMaxLayers> contact;
};

// The content file's names, so code that runs before the file is loaded agrees with it.
constexpr std::array<std::string_view, 10> kBuiltInNames = {
    "Default", "Ground", "Trap", "Player", "Enemy", "Passing", "Item", "Goal", "UI", "Bullet"};

LayerTable BuiltInTable() {
  LayerTable table;
  for (size_t i = 0; i < kBuiltInNames.size(); ++i) table.names[i] = kBuiltInNames[i];
  table.collide.fill(PhysicsLayers::kAllLayers);
  table.contact.fill(PhysicsLayers::kAllLayers);
  return table;
}

LayerTable& Table() {
  static LayerTable table = BuiltInTable();
  return table;
}

int& RevisionCounter() {
  static int revision = 0;
  return revision;
}

bool ValidLayer(int layer) { return layer >= 0 && layer < PhysicsLayers::kMaxLayers; }

int FindIn(const LayerTable& table, std::string_view name) {
  if (name.empty()) return PhysicsLayers::kNoLayer;
  for (int i = 0; i < PhysicsLayers::kMaxLayers; ++i) {
    if (table.names[static_cast<size_t>(i)] == name) return i;
  }
  return PhysicsLayers::kNoLayer;
}

void ClearPair(std::array<uint32_t, PhysicsLayers::kMaxLayers>& rows, int a, int b) {
  rows[static_cast<size_t>(a)] &= ~(1u << b);
  rows[static_cast<size_t>(b)] &= ~(1u << a);
}

// Reads one list of pairs into `rows`; returns an error text or "".
std::string ApplyPairs(const nlohmann::json& list, const char* key, const LayerTable& names,
                       std::array<uint32_t, PhysicsLayers::kMaxLayers>& rows) {
  if (!list.is_array()) return std::string("\"") + key + "\" must be an array of name pairs";
  for (const auto& pair : list) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
      return std::string("\"") + key + "\" entry " + pair.dump() + " is not a pair of names";
    }
    const std::string first = pair[0].get<std::string>();
    const std::string second = pair[1].get<std::string>();
    const int a = FindIn(names, first);
    if (a == PhysicsLayers::kNoLayer) return "unknown layer \"" + first + "\" in \"" + key + "\"";
    if (second == "*") {
      // Every other layer: a layer keeps meeting its own kind (UI with UI).
      for (int b = 0; b < PhysicsLayers::kMaxLayers; ++b) {
        if (b != a) ClearPair(rows, a, b);
      }
      continue;
    }
    const int b = FindIn(names, second);
    if (b == PhysicsLayers::kNoLayer) return "unknown layer \"" + second + "\" in \"" + key + "\"";
    ClearPair(rows, a, b);
  }
  return "";
}

std::string ParseTable(std::string_view text, LayerTable& out) {
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return "not valid JSON";
  if (!doc.is_object()) return "the document must be an object";
  const auto layers = doc.find("layers");
  if (layers == doc.end() || !layers->is_array()) return "\"layers\" must be an array of names";
  if (layers->size() > static_cast<size_t>(PhysicsLayers::kMaxLayers)) return "more than 32 layers";
  out.names.fill("");
  out.collide.fill(PhysicsLayers::kAllLayers);
  out.contact.fill(PhysicsLayers::kAllLayers);
  for (size_t i = 0; i < layers->size(); ++i) {
    const auto& name = (*layers)[i];
    if (!name.is_string() || name.get<std::string>().empty()) {
      return "layer " + std::to_string(i) + " has no name";
    }
    if (FindIn(out, name.get<std::string>()) != PhysicsLayers::kNoLayer) {
      return "layer \"" + name.get<std::string>() + "\" is listed twice";
    }
    out.names[i] = name.get<std::string>();
  }
  if (const auto it = doc.find("noContact"); it != doc.end()) {
    std::string error = ApplyPairs(*it, "noContact", out, out.contact);
    if (!error.empty()) return error;
  }
  // Layers that never meet cannot push each other either.
  for (int i = 0; i < PhysicsLayers::kMaxLayers; ++i) {
    out.collide[static_cast<size_t>(i)] = out.contact[static_cast<size_t>(i)];
  }
  if (const auto it = doc.find("noCollision"); it != doc.end()) {
    std::string error = ApplyPairs(*it, "noCollision", out, out.collide);
    if (!error.empty()) return error;
  }
  return "";
}

}  // namespace

int PhysicsLayers::NameToLayer(std::string_view name) {
  const int layer = FindIn(Table(), name);
  if (layer == kNoLayer) Log::Error("Physics layer not found : " + std::string(name));
  return layer;
}

std::string PhysicsLayers::LayerToName(int layer) {
  return ValidLayer(layer) ? Table().names[static_cast<size_t>(layer)] : std::string();
}

uint32_t PhysicsLayers::LayerMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view name : names) {
    const int layer = NameToLayer(name);
    if (layer != kNoLayer) mask |= 1u << layer;
  }
  return mask;
}

uint32_t PhysicsLayers::LayerMask(const std::vector<std::string>& names) {
  uint32_t mask = 0;
  for (const std::string& name : names) {
    const int layer = NameToLayer(name);
    if (layer != kNoLayer) mask |= 1u << layer;
  }
  return mask;
}

bool PhysicsLayers::Collide(int layerA, int layerB) {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
  return (Table().collide[static_cast<size_t>(layerA)] >> layerB) & 1u;
}

bool PhysicsLayers::Contact(int layerA, int layerB) {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
  return (Table().contact[static_cast<size_t>(layerA)] >> layerB) & 1u;
}

uint32_t PhysicsLayers::CollideRow(int layer) {
  return ValidLayer(layer) ? Table().collide[static_cast<size_t>(layer)] : 0u;
}

uint32_t PhysicsLayers::ContactRow(int layer) {
  return ValidLayer(layer) ? Table().contact[static_cast<size_t>(layer)] : 0u;
}

bool PhysicsLayers::LoadFromJson(std::string_view text, std::string_view sourceName) {
  LayerTable parsed;
  const std::string error = ParseTable(text, parsed);
  if (!error.empty()) {
    Log::Error("Physics layers error: " + std::string(sourceName) + ": " + error);
    return false;
  }
  Table() = parsed;
  ++RevisionCounter();
  return true;
}

bool PhysicsLayers::LoadFromFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    Log::Error("Physics layers error: " + path + ": file not found");
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return LoadFromJson(text.str(), path);
}

void PhysicsLayers::ResetToBuiltIn() {
  Table() = BuiltInTable();
  ++RevisionCounter();
}

int PhysicsLayers::Revision() { return RevisionCounter(); }

}  // namespace engine
