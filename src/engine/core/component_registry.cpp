/*
 * Keeps the table of component types and converts JSON values into field values. A type is stored
 * under its name, and a second map leads from the C++ type to that name, so both lookups end at
 * the same entry. The readers share one contract: true with the output filled, or false with error
 * set. References yield only a path and a type name at first; PickComponent chooses the component
 * once the target object is known.
 */
#include "engine/core/component_registry.h"

#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"

namespace engine {

const FieldBinding* ComponentTypeInfo::FindField(std::string_view fieldName) const {
  for (const auto& f : fields) {
    if (f.name == fieldName) return &f;
  }
  return nullptr;
}

ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry registry;
  return registry;
}

bool ComponentRegistry::Register(ComponentTypeInfo info) {
  if (byName_.count(info.name) != 0) {
    // Static initialisation time: the log may not exist yet.
    std::fprintf(stderr, "[error] component type \"%s\" registered twice; the first stays\n",
                 info.name.c_str());
    return false;
  }
  // Assignment overwrites, so a type registered under two names is reported by FindByType under
  // the later one, while Find knows both.
  nameByType_[info.type] = info.name;
  // The key is a separate copy because info itself is moved into the map in the same call.
  std::string key = info.name;
  byName_.emplace(std::move(key), std::move(info));
  return true;
}

const ComponentTypeInfo* ComponentRegistry::Find(std::string_view typeName) const {
  // The map's transparent comparison takes the string_view directly, and the returned pointer
  // stays valid as more types are added.
  auto it = byName_.find(typeName);
  return it != byName_.end() ? &it->second : nullptr;
}

const ComponentTypeInfo* ComponentRegistry::FindByType(std::type_index type) const {
  auto it = nameByType_.find(type);
  return it != nameByType_.end() ? Find(it->second) : nullptr;
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
  std::vector<std::string> names;
  for (const auto& [name, info] : byName_) names.push_back(name);
  return names;
}

Component* ComponentRegistry::Create(std::string_view typeName, GameObject& object, std::string& error) const {
  const ComponentTypeInfo* info = Find(typeName);
  if (info == nullptr) {
    error = "unknown component type \"" + std::string(typeName) + "\"";
    return nullptr;
  }
  return object.AttachComponent(info->create(), info->hookMask);
}

std::string UnqualifiedTypeName(std::string_view name) {
  // Cuts after the last "::", so "a::b::Item" gives "Item" and a plain "Item" is returned whole.
  const std::size_t colon = name.rfind("::");
  return std::string(colon == std::string_view::npos ? name : name.substr(colon + 2));
}

namespace field_detail {

// Reads a whole number within lo..hi. lo must be zero or below, since a value stored as unsigned
// is tested against hi alone.
bool ReadInteger(const nlohmann::json& j, long long lo, long long hi, long long& out, std::string& error) {
  if (j.is_number_integer()) {
    if (j.is_number_unsigned()) {
      const auto u = j.get<unsigned long long>();
      // Compared as unsigned, because a value above the long long maximum would turn negative if
      // it were converted first.
      if (u > static_cast<unsigned long long>(hi)) {
        error = "integer out of range";
        return false;
      }
      out = static_cast<long long>(u);
      return true;
    }
    const auto v = j.get<long long>();
    if (v < lo || v > hi) {
      error = "integer out of range";
      return false;
    }
    out = v;
    return true;
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    // Accepts floats with no fraction, so 3.0 and 1e3 read as 3 and 1000 while 3.5 is refused. The
    // finite and range tests come before the cast, which is undefined for values that don't fit.
    if (std::isfinite(d) && d == std::floor(d) && d >= static_cast<double>(lo) && d <= static_cast<double>(hi)) {
      out = static_cast<long long>(d);
      return true;
    }
    error = "expected a whole number in range";
    return false;
  }
  error = "expected an integer";
  return false;
}

bool ReadFloat(const nlohmann::json& j, double& out, std::string& error) {
  if (!j.is_number()) {
    error = "expected a number";
    return false;
  }
  out = j.get<double>();
  return true;
}

bool ReadVec(const nlohmann::json& j, int minCount, int maxCount, float* out, std::string& error) {
  // A value that is not a list counts as -1, which falls below minCount and gets the same error as
  // a wrong length.
  const auto n = j.is_array() ? static_cast<int>(j.size()) : -1;
  if (n < minCount || n > maxCount) {
    error = minCount == maxCount ? "expected a list of " + std::to_string(minCount) + " numbers"
                                 : "expected a list of " + std::to_string(minCount) + " to " +
                                       std::to_string(maxCount) + " numbers";
    return false;
  }
  for (int i = 0; i < n; ++i) {
    const auto& item = j[static_cast<std::size_t>(i)];
    if (!item.is_number()) {
      error = "expected numbers in the list";
      return false;
    }
    // Entries past the list's end keep what the caller put there: [1, 2] read as a Vec3 leaves z
    // at its preset 0. When a later item fails, the earlier ones have already been written, so
    // callers pass a scratch array.
    out[i] = item.get<float>();
  }
  return true;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool ReadColor(const nlohmann::json& j, Color& out, std::string& error) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      // Alpha starts at 1 and stays there for the seven-character form, which fills only three
      // channels.
      float ch[4] = {1, 1, 1, 1};
      for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        const int hi = HexDigit(s[i]);
        const int lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) {
          error = "bad hex colour \"" + s + "\"";
          return false;
        }
        // Each pair of digits is one channel: in "#ff8000", ff is 15 * 16 + 15 = 255 and gives
        // 1.0, 80 is 128 and gives about 0.5, and 00 gives 0.
        ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      out = {ch[0], ch[1], ch[2], ch[3]};
      return true;
    }
    error = "expected \"#rrggbb\" or \"#rrggbbaa\"";
    return false;
  }
  float v[4] = {1, 1, 1, 1};
  if (!ReadVec(j, 3, 4, v, error)) {
    // Replaces ReadVec's message, which knows nothing of the hex form.
    error = "expected [r, g, b(, a)] or \"#rrggbb(aa)\"";
    return false;
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

bool ReadReference(const nlohmann::json& j, std::string& path, std::string& componentType, bool& isNull,
                   std::string& error) {
  // For null, path and componentType are left untouched, so callers must test isNull before using
  // them.
  isNull = j.is_null();
  if (isNull) return true;
  if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
    error = "expected {\"ref\": \"Path\"} or null";
    return false;
  }
  // Refusing unknown keys turns a misspelt "component" into an error instead of a silent fall back
  // to the first matching component.
  for (const auto& [key, value] : j.items()) {
    if (key != "ref" && key != "component") {
      error = "unknown key \"" + key + "\" in a reference";
      return false;
    }
  }
  path = j["ref"].get<std::string>();
  // An empty name means that none was given, and PickComponent then searches by the field's own
  // type.
  componentType.clear();
  if (j.contains("component")) {
    if (!j["component"].is_string()) {
      error = "\"component\" must be a type name";
      return false;
    }
    componentType = j["component"].get<std::string>();
  }
  return true;
}

Component* PickComponent(GameObject& target, const std::string& componentType,
                         const std::function<Component*(GameObject&)>& firstOfType,
                         const std::function<bool(Component*)>& matches, std::string& error) {
  Component* picked = componentType.empty() ? firstOfType(target) : target.GetComponentByTypeName(componentType);
  if (picked == nullptr) {
    error = "object '" + target.name() + "' has no " +
            (componentType.empty() ? std::string("component of the field's type") : "component \"" + componentType + "\"");
    return nullptr;
  }
  // A lookup by name can find a component of a type the field cannot hold, so the result is
  // checked before the caller stores it.
  if (!matches(picked)) {
    error = "component \"" + componentType + "\" on '" + target.name() + "' does not fit the field";
    return nullptr;
  }
  return picked;
}

bool ReadSprite(const nlohmann::json& j, FieldContext& ctx, SpritePtr& out, std::string& error) {
  // Cleared first, so a failed read leaves no earlier sprite behind; null in the document is a
  // valid way to ask for none.
  out = nullptr;
  if (j.is_null()) return true;
  if (j.is_string()) {
    const std::string path = j.get<std::string>();
    out = ctx.LoadSprite(path);
    if (!out) error = "sprite \"" + path + "\" not found";
    return out != nullptr;
  }
  if (j.is_object() && j.contains("sheet") && j["sheet"].is_string()) {
    for (const auto& [key, value] : j.items()) {
      if (key != "sheet" && key != "frame") {
        error = "unknown key \"" + key + "\" in a sprite";
        return false;
      }
    }
    // A missing "frame" means frame 0. The upper bound of 1 << 20 (1048576) keeps the later cast
    // to int in range.
    long long frame = 0;
    if (j.contains("frame") && !ReadInteger(j["frame"], 0, 1 << 20, frame, error)) return false;
    const std::string path = j["sheet"].get<std::string>();
    SpriteSheetPtr sheet = ctx.LoadSpriteSheet(path);
    if (!sheet) {
      error = "sprite sheet \"" + path + "\" not found";
      return false;
    }
    out = sheet->Frame(static_cast<int>(frame));
    if (!out) error = "sprite sheet \"" + path + "\" has no frame " + std::to_string(frame);
    return out != nullptr;
  }
  error = "expected a sprite path, {\"sheet\": path, \"frame\": n} or null";
  return false;
}

bool ReadSpriteSheet(const nlohmann::json& j, FieldContext& ctx, SpriteSheetPtr& out, std::string& error) {
  out = nullptr;
  if (j.is_null()) return true;
  if (!j.is_string()) {
    error = "expected a sprite sheet path";
    return false;
  }
  const std::string path = j.get<std::string>();
  out = ctx.LoadSpriteSheet(path);
  if (!out) error = "sprite sheet \"" + path + "\" not found";
  return out != nullptr;
}

bool ReadSpriteList(const nlohmann::json& j, FieldContext& ctx, std::vector<SpritePtr>& out, std::string& error) {
  SpriteSheetPtr sheet;
  if (!ReadSpriteSheet(j, ctx, sheet, error)) return false;
  // A null value succeeds without a sheet and gives an empty list; on failure the old contents of
  // out remain.
  out = sheet ? sheet->frames : std::vector<SpritePtr>{};
  return true;
}

}  // namespace field_detail

}  // namespace engine
