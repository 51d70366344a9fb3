#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sprite.h"
#include "engine/core/sprite_sheet.h"

namespace engine {

class GameObject;
class Resources;

// Components from data: a registry of type name -> factory + named field bindings, so a
// scene or template document can say {"type": "Item", "itemStatus": "COIN"}.
//
// Each component registers itself in its own .cpp with a static registrar:
//
//   ENGINE_REGISTER_COMPONENT(Item,
//       Field("itemStatus", &Item::itemStatus, EnumNames<Item::Status>{{"COIN", Item::Status::COIN},
//                                                                      {"BEAR", Item::Status::BEAR}}),
//       Field("speed", &Item::speed),
//       Field("target", &Item::target));
//
// Field types and their JSON forms:
//   int types, float, double      number (ints must be whole and in range)
//   bool                          true / false
//   std::string                   "text" (resource paths stay strings)
//   enum                          its number, or a name given with EnumNames
//   Vec2, Vec3                    [x, y] / [x, y] or [x, y, z]
//   Color                         [r, g, b] / [r, g, b, a] (0..1) or "#rrggbb" / "#rrggbbaa"
//   GameObject*                   {"ref": "Path/From/Root"} or null
//   T* (T a Component)            {"ref": "Path", "component": "TypeName"} (component optional:
//                                 then the first component of type T) or null
//   SpritePtr                     "Sprites/Path" or {"sheet": "Sprites/Path", "frame": 3} or null
//   SpriteSheetPtr                "Sprites/Path" (a sheet)
//   std::vector<X>                [X, X, ...]; std::vector<SpritePtr> also takes a sheet path
//                                 string, meaning all its frames
// A member of a struct member binds with Field(name, &C::part, &Part::member) (or one
// struct deeper, with three member pointers).
// Anything else: CustomField with a reader of your own.

// What field readers need from the loader: resources, and references that can only be
// resolved once the whole document exists.
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  virtual Resources& resources() = 0;
  // Sprites and sheets by resource path (null when missing), for the field readers.
  virtual SpritePtr LoadSprite(std::string_view resourcePath) = 0;
  virtual SpriteSheetPtr LoadSpriteSheet(std::string_view resourcePath) = 0;
  // `assign` receives the object at `path` (relative to the document root), or null for
  // a path that names nothing, and returns false with `error` set to refuse it.
  using Assign = std::function<bool(GameObject* target, std::string& error)>;
  virtual void DeferReference(std::string path, Assign assign) = 0;
};

struct FieldBinding {
  std::string name;
  std::string typeLabel;  // for error messages: "float", "list of object reference", ...
  std::function<bool(Component&, const nlohmann::json&, FieldContext&, std::string& error)> apply;
};

struct ComponentTypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  uint32_t hookMask = kAllHooks;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldBinding> fields;

  const FieldBinding* FindField(std::string_view fieldName) const;
};

// Process-wide, filled by static registrars before main().
class ComponentRegistry {
 public:
  static ComponentRegistry& Instance();

  // A second type under a taken name is refused (reported on stderr; the first stays).
  bool Register(ComponentTypeInfo info);
  const ComponentTypeInfo* Find(std::string_view typeName) const;
  const ComponentTypeInfo* FindByType(std::type_index type) const;
  std::vector<std::string> TypeNames() const;

  // Creates a component of the named type on `object` (no hooks run while the object is
  // being loaded). Null with `error` set for an unknown type.
  Component* Create(std::string_view typeName, GameObject& object, std::string& error) const;

 private:
  std::map<std::string, ComponentTypeInfo, std::less<>> byName_;
  std::map<std::type_index, std::string> nameByType_;
};

// Names of an enum's values, for fields that take names as well as numbers.
template <typename E>
struct EnumNames {
  std::vector<std::pair<std::string, E>> entries;
  EnumNames(std::initializer_list<std::pair<const char*, E>> list) {
    for (const auto& [n, v] : list) entries.emplace_back(n, v);
  }
};

// ---- field readers ---------------------------------------------------------------------

namespace field_detail {
bool ReadInteger(const nlohmann::json& j, long long lo, long long hi, long long& out, std::string& error);
bool ReadFloat(const nlohmann::json& j, double& out, std::string& error);
bool ReadVec(const nlohmann::json& j, int minCount, int maxCount, float* out, std::string& error);
bool ReadColor(const nlohmann::json& j, Color& out, std::string& error);
// {"ref": ...} / null: path (empty for null) and the optional component type name.
bool ReadReference(const nlohmann::json& j, std::string& path, std::string& componentType,
                   bool& isNull, std::string& error);
// Resolves a component on `target`: by type name when given, checked with `matches`.
Component* PickComponent(GameObject& target, const std::string& componentType,
                         const std::function<Component*(GameObject&)>& firstOfType,
                         const std::function<bool(Component*)>& matches, std::string& error);
bool ReadSprite(const nlohmann::json& j, FieldContext& ctx, SpritePtr& out, std::string& error);
bool ReadSpriteSheet(const nlohmann::json& j, FieldContext& ctx, SpriteSheetPtr& out, std::string& error);
bool ReadSpriteList(const nlohmann::json& j, FieldContext& ctx, std::vector<SpritePtr>& out,
                    std::string& error);
}  // namespace field_detail

template <typename T, typename Enable = void>
struct FieldReader;  // no reader: use CustomField

template <typename T>
struct FieldReader<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static std::string Label() { return "integer"; }
  static bool Read(const nlohmann::json& j, T& out, FieldContext&, std::string& error) {
    long long v = 0;
    const long long lo = static_cast<long long>(std::numeric_limits<T>::min());
    constexpr bool kWide = std::is_unsigned_v<T> && sizeof(T) >= sizeof(long long);
    const long long hi = kWide ? std::numeric_limits<long long>::max()
                               : static_cast<long long>(std::numeric_limits<T>::max());
    if (!field_detail::ReadInteger(j, lo, hi, v, error)) return false;
    out = static_cast<T>(v);
    return true;
  }
};

template <typename T>
struct FieldReader<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static std::string Label() { return "number"; }
  static bool Read(const nlohmann::json& j, T& out, FieldContext&, std::string& error) {
    double v = 0;
    if (!field_detail::ReadFloat(j, v, error)) return false;
    out = static_cast<T>(v);
    return true;
  }
};

template <>
struct FieldReader<bool> {
  static std::string Label() { return "bool"; }
  static bool Read(const nlohmann::json& j, bool& out, FieldContext&, std::string& error) {
    if (!j.is_boolean()) {
      error = "expected true or false";
      return false;
    }
    out = j.get<bool>();
    return true;
  }
};

template <>
struct FieldReader<std::string> {
  static std::string Label() { return "string"; }
  static bool Read(const nlohmann::json& j, std::string& out, FieldContext&, std::string& error) {
    if (!j.is_string()) {
      error = "expected a string";
      return false;
    }
    out = j.get<std::string>();
    return true;
  }
};

template <typename E>
struct FieldReader<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string Label() { return "enum"; }
  static bool Read(const nlohmann::json& j, E& out, FieldContext&, std::string& error) {
    using U = std::underlying_type_t<E>;
    long long v = 0;
    if (!field_detail::ReadInteger(j, static_cast<long long>(std::numeric_limits<U>::min()),
                                   static_cast<long long>(std::numeric_limits<U>::max()), v, error)) {
      error = "expected an enum number";
      return false;
    }
    out = static_cast<E>(v);
    return true;
  }
};

template <>
struct FieldReader<Vec2> {
  static std::string Label() { return "vector2"; }
  static bool Read(const nlohmann::json& j, Vec2& out, FieldContext&, std::string& error) {
    float v[2] = {0, 0};
    if (!field_detail::ReadVec(j, 2, 2, v, error)) return false;
    out = {v[0], v[1]};
    return true;
  }
};

template <>
struct FieldReader<Vec3> {
  static std::string Label() { return "vector3"; }
  static bool Read(const nlohmann::json& j, Vec3& out, FieldContext&, std::string& error) {
    float v[3] = {0, 0, 0};
    if (!field_detail::ReadVec(j, 2, 3, v, error)) return false;
    out = {v[0], v[1], v[2]};
    return true;
  }
};

template <>
struct FieldReader<Color> {
  static std::string Label() { return "colour"; }
  static bool Read(const nlohmann::json& j, Color& out, FieldContext&, std::string& error) {
    return field_detail::ReadColor(j, out, error);
  }
};

template <>
struct FieldReader<GameObject*> {
  static std::string Label() { return "object reference"; }
  static bool Read(const nlohmann::json& j, GameObject*& out, FieldContext& ctx, std::string& error) {
    std::string path, componentType;
    bool isNull = false;
    if (!field_detail::ReadReference(j, path, componentType, isNull, error)) return false;
    out = nullptr;
    if (isNull) return true;
    if (!componentType.empty()) {
      error = "an object reference takes no \"component\"";
      return false;
    }
    GameObject** slot = &out;
    ctx.DeferReference(path, [slot](GameObject* target, std::string&) {
      *slot = target;
      return true;
    });
    return true;
  }
};

template <typename T>
struct FieldReader<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static std::string Label() { return "component reference"; }
  static bool Read(const nlohmann::json& j, T*& out, FieldContext& ctx, std::string& error) {
    std::string path, componentType;
    bool isNull = false;
    if (!field_detail::ReadReference(j, path, componentType, isNull, error)) return false;
    out = nullptr;
    if (isNull) return true;
    T** slot = &out;
    ctx.DeferReference(path, [slot, componentType](GameObject* target, std::string& err) {
      if (target == nullptr) {
        *slot = nullptr;
        return true;
      }
      Component* picked = field_detail::PickComponent(
          *target, componentType, [](GameObject& g) -> Component* { return g.GetComponent<T>(); },
          [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }, err);
      if (picked == nullptr) return false;
      *slot = dynamic_cast<T*>(picked);
      return true;
    });
    return true;
  }
};

template <>
struct FieldReader<SpritePtr> {
  static std::string Label() { return "sprite"; }
  static bool Read(const nlohmann::json& j, SpritePtr& out, FieldContext& ctx, std::string& error) {
    return field_detail::ReadSprite(j, ctx, out, error);
  }
};

template <>
struct FieldReader<SpriteSheetPtr> {
  static std::string Label() { return "sprite sheet"; }
  static bool Read(const nlohmann::json& j, SpriteSheetPtr& out, FieldContext& ctx, std::string& error) {
    return field_detail::ReadSpriteSheet(j, ctx, out, error);
  }
};

template <typename T>
struct FieldReader<std::vector<T>> {
  static std::string Label() { return "list of " + FieldReader<T>::Label(); }
  static bool Read(const nlohmann::json& j, std::vector<T>& out, FieldContext& ctx, std::string& error) {
    if constexpr (std::is_same_v<T, SpritePtr>) {
      if (j.is_string()) return field_detail::ReadSpriteList(j, ctx, out, error);
    }
    if (!j.is_array()) {
      error = "expected a list";
      return false;
    }
    out.clear();
    out.resize(j.size());  // sized once: deferred references point into it
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!FieldReader<T>::Read(j[i], out[i], ctx, error)) {
        error = "item " + std::to_string(i) + ": " + error;
        return false;
      }
    }
    return true;
  }
};

// ---- bindings ----------------------------------------------------------------------------

template <typename C, typename T>
FieldBinding Field(std::string name, T C::*member) {
  static_assert(std::is_base_of_v<Component, C>, "fields belong to components");
  return FieldBinding{std::move(name), FieldReader<T>::Label(),
                      [member](Component& c, const nlohmann::json& j, FieldContext& ctx, std::string& error) {
                        return FieldReader<T>::Read(j, static_cast<C&>(c).*member, ctx, error);
                      }};
}

// An enum field that also accepts the value names.
template <typename C, typename E>
FieldBinding Field(std::string name, E C::*member, EnumNames<E> names) {
  static_assert(std::is_enum_v<E>);
  return FieldBinding{
      std::move(name), "enum",
      [member, names = std::move(names)](Component& c, const nlohmann::json& j, FieldContext& ctx,
                                         std::string& error) {
        if (j.is_string()) {
          const std::string text = j.get<std::string>();
          for (const auto& [n, v] : names.entries) {
            if (n == text) {
              static_cast<C&>(c).*member = v;
              return true;
            }
          }
          error = "unknown enum name \"" + text + "\"";
          return false;
        }
        return FieldReader<E>::Read(j, static_cast<C&>(c).*member, ctx, error);
      }};
}

// A field of a struct member, for components that group their parts:
// Field("ghostButton", &AssistBox::ghost, &AssistBox::Row::button).
template <typename C, typename S, typename T>
FieldBinding Field(std::string name, S C::*outer, T S::*inner) {
  static_assert(std::is_base_of_v<Component, C>, "fields belong to components");
  return FieldBinding{std::move(name), FieldReader<T>::Label(),
                      [outer, inner](Component& c, const nlohmann::json& j, FieldContext& ctx, std::string& error) {
                        return FieldReader<T>::Read(j, (static_cast<C&>(c).*outer).*inner, ctx, error);
                      }};
}

// A field one struct deeper: Field("previewSkin", &Room::wardrobe, &Wardrobe::preview, &Layers::skin).
template <typename C, typename S, typename P, typename T>
FieldBinding Field(std::string name, S C::*outer, P S::*part, T P::*inner) {
  static_assert(std::is_base_of_v<Component, C>, "fields belong to components");
  return FieldBinding{std::move(name), FieldReader<T>::Label(),
                      [outer, part, inner](Component& c, const nlohmann::json& j, FieldContext& ctx,
                                           std::string& error) {
                        return FieldReader<T>::Read(j, ((static_cast<C&>(c).*outer).*part).*inner, ctx, error);
                      }};
}

// A field with a reader of your own: `read(component, json, context, error) -> bool`.
template <typename C>
FieldBinding CustomField(std::string name, std::string typeLabel,
                         std::function<bool(C&, const nlohmann::json&, FieldContext&, std::string&)> read) {
  return FieldBinding{std::move(name), std::move(typeLabel),
                      [read = std::move(read)](Component& c, const nlohmann::json& j, FieldContext& ctx,
                                               std::string& error) { return read(static_cast<C&>(c), j, ctx, error); }};
}

// "engine::Camera" -> "Camera".
std::string UnqualifiedTypeName(std::string_view name);

template <typename T>
struct ComponentRegistrar {
  ComponentRegistrar(std::string_view typeName, std::vector<FieldBinding> fields) {
    ComponentTypeInfo info;
    info.name = UnqualifiedTypeName(typeName);
    info.type = typeid(T);
    info.hookMask = HookMaskFor<T>();
    info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    info.fields = std::move(fields);
    ComponentRegistry::Instance().Register(std::move(info));
  }
};

#define ENGINE_DETAIL_CONCAT2(a, b) a##b
#define ENGINE_DETAIL_CONCAT(a, b) ENGINE_DETAIL_CONCAT2(a, b)

// Registers Type under its unqualified name with the given Field(...) bindings.
#define ENGINE_REGISTER_COMPONENT(Type, ...)                                                   \
  static const ::engine::ComponentRegistrar<Type> ENGINE_DETAIL_CONCAT(kComponentRegistrar_, \
                                                                       __LINE__)(          \
      #Type, [] {                                                                           \
        using namespace ::engine;                                                           \
        return std::vector<::engine::FieldBinding>{__VA_ARGS__};                            \
      }())

}  // namespace engine
