/*
 * Turns JSON nodes into scene objects in two passes: the tree is built with its fields set, then
 * the references collected on the way are looked up by path and assigned. A Builder carries the
 * object count and the stack of open templates through one load, while each document, nested
 * templates included, has its own DocumentContext for its references. BuildNode and BuildTemplate
 * call each other wherever a node names a template, so an inner template is fully wired before the
 * outer node's overrides touch it. Errors travel up as strings that gain file and path on the way,
 * and the loading root is discarded where the failure is noticed.
 */
#include "engine/runtime/document_loader.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_layers.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"

namespace engine {

namespace {

using nlohmann::json;

// The reference requests of one document; paths resolve against that document's root.
class DocumentContext : public FieldContext {
 public:
  // The context borrows the Resources and does not own them, so it must not outlive the engine
  // that holds them.
  explicit DocumentContext(Resources& resources) : resources_(resources) {}

  Resources& resources() override { return resources_; }
  SpritePtr LoadSprite(std::string_view resourcePath) override { return resources_.LoadSprite(resourcePath); }
  SpriteSheetPtr LoadSpriteSheet(std::string_view resourcePath) override {
    return resources_.LoadSpriteSheet(resourcePath);
  }
  // A field's reference may name an object that is built later in the same document, so it is only
  // queued here. The current where is copied into the request because it is overwritten before the
  // next field is applied.
  void DeferReference(std::string path, Assign assign) override {
    requests_.push_back({std::move(path), std::move(assign), where});
  }

  // Template documents: the instantiated root; scene documents: null (roots below).
  GameObject* root = nullptr;
  // Being non-null also selects how paths are read in Resolve. It points at the caller's vector,
  // which is still filling while nodes are built, so it is read only after the last root is in.
  const std::vector<GameObject*>* sceneRoots = nullptr;
  std::string where;  // "object 'A/B': component 'X': field 'f'" for the next requests

  struct Request {
    std::string path;
    Assign assign;
    std::string where;
  };
  // Run in the order the fields asked for them, and emptied by Resolve so that no assignment runs
  // twice.
  std::vector<Request> requests_;

 private:
  Resources& resources_;
};

// One Builder serves one load. Reusing it for a second load would carry the object count over and
// make the limit apply to both together.
class Builder {
 public:
  explicit Builder(Scene& scene) : scene_(scene), resources_(scene.engine().resources()) {}

  // Builds one node (a plain object or a template instance) as the last child of parent.
  GameObject* BuildNode(const json& node, GameObject* parent, DocumentContext& ctx, const std::string& file,
                        const std::string& parentPath, int depth, bool loadingRoot, std::string& error);
  // A failure returns null with error set. With loadingRoot the unfinished tree has been discarded
  // by then; without it the tree is left for the caller that owns the loading root.
  GameObject* BuildTemplate(const std::string& path, GameObject* parent, bool loadingRoot, std::string& error);
  bool Resolve(DocumentContext& ctx, const std::string& file, std::string& error);

 private:
  GameObject* BuildInstance(const json& node, GameObject* parent, DocumentContext& ctx, const std::string& file,
                            const std::string& parentPath, int depth, bool loadingRoot, std::string& error);
  bool ApplyObjectKeys(GameObject& g, const json& node, DocumentContext& ctx, const std::string& file,
                       const std::string& objectPath, int depth, bool isOverride, std::string& error);
  bool ApplyComponent(GameObject& g, const json& entry, DocumentContext& ctx, const std::string& objectPath,
                      bool isOverride, std::string& error);
  bool ApplyTransform(GameObject& g, const json& entry, std::string& error);
  bool ApplyRect(GameObject& g, const json& entry, std::string& error);

  Scene& scene_;
  Resources& resources_;
  // The templates being built right now, outermost first. Finished ones are popped, so two
  // siblings may use the same template without counting as a cycle.
  std::vector<std::string> templateStack_;
  // Counts nodes across the whole load, including those of nested templates, which is what stops
  // small templates from multiplying into a huge tree.
  int objects_ = 0;
};

// Builds the slash-separated path used in error messages: an empty parent with "A" gives "A", and
// "A" with "B" gives "A/B".
std::string ObjectPath(const std::string& parentPath, const std::string& name) {
  return parentPath.empty() ? name : parentPath + "/" + name;
}

std::string Prefix(const std::string& file, const std::string& objectPath) {
  return file + ": object '" + objectPath + "': ";
}

// The key must be present in entry, because operator[] on a const json does not insert a missing
// one and has no defined result for it. Callers pass a key they have just met while iterating.
bool ReadVecKey(const json& entry, const char* key, int minCount, int maxCount, float* out, std::string& error) {
  if (!field_detail::ReadVec(entry[key], minCount, maxCount, out, error)) {
    error = std::string("\"") + key + "\": " + error;
    return false;
  }
  return true;
}

GameObject* Builder::BuildNode(const json& node, GameObject* parent, DocumentContext& ctx, const std::string& file,
                               const std::string& parentPath, int depth, bool loadingRoot, std::string& error) {
  if (!node.is_object()) {
    error = file + ": " + (parentPath.empty() ? std::string("the document") : "a child of '" + parentPath + "'") +
            " must be a JSON object";
    return nullptr;
  }
  // Depth counts from the start of each document, since BuildTemplate begins again at 0. Depth 64
  // is still accepted and 65 is refused.
  if (depth > DocumentLoader::kMaxObjectDepth) {
    error = file + ": objects nested deeper than " + std::to_string(DocumentLoader::kMaxObjectDepth) + " under '" +
            parentPath + "'";
    return nullptr;
  }
  // An instance node is counted here and the root node of its template is counted again when that
  // document is built, so an instance of a one-object template uses 2 of the 20000.
  if (++objects_ > DocumentLoader::kMaxObjectsPerLoad) {
    error = file + ": more than " + std::to_string(DocumentLoader::kMaxObjectsPerLoad) + " objects in one load";
    return nullptr;
  }
  if (node.contains("template")) {
    return BuildInstance(node, parent, ctx, file, parentPath, depth, loadingRoot, error);
  }
  std::string name = "GameObject";
  if (node.contains("name")) {
    if (!node["name"].is_string()) {
      error = file + ": \"name\" under '" + parentPath + "' must be a string";
      return nullptr;
    }
    name = node["name"].get<std::string>();
  }
  const std::string objectPath = ObjectPath(parentPath, name);
  // Only the top object of a load is created in the loading state. Descendants are plain objects
  // under it and depend on that root for being activated or discarded.
  GameObject& g = loadingRoot ? scene_.CreateLoadingObject(name, parent) : scene_.CreateObject(name, parent);
  // The first object of a template document becomes the base for its reference paths. This is set
  // before children are built, so they find it taken; in a scene document sceneRoots is set and
  // root stays null.
  if (ctx.root == nullptr && ctx.sceneRoots == nullptr) ctx.root = &g;
  if (!ApplyObjectKeys(g, node, ctx, file, objectPath, depth, false, error)) {
    // A partial child goes when its loading root is discarded up the call chain.
    if (loadingRoot) scene_.DiscardLoading(g);
    return nullptr;
  }
  return &g;
}

GameObject* Builder::BuildInstance(const json& node, GameObject* parent, DocumentContext& ctx, const std::string& file,
                                   const std::string& parentPath, int depth, bool loadingRoot, std::string& error) {
  if (!node["template"].is_string()) {
    error = file + ": \"template\" under '" + parentPath + "' must be a resource path";
    return nullptr;
  }
  const std::string path = node["template"].get<std::string>();
  std::string inner;
  // The template resolves its own references inside this call, before any override below. A rename
  // or an added child on the instance therefore cannot change what the template's own paths find.
  GameObject* made = BuildTemplate(path, parent, loadingRoot, inner);
  if (made == nullptr) {
    // Wraps the template's message in the place that used it, one layer per nesting level, for
    // example "Scenes/Main.json: under 'UI': Button.json: object 'Button': ...".
    error = file + ": under '" + (parentPath.empty() ? std::string("(root)") : parentPath) + "': " + inner;
    return nullptr;
  }
  std::string name = made->name();
  // This name only serves the error path. A name that is not a string is passed over here and then
  // refused by ApplyObjectKeys, which also does the actual renaming.
  if (node.contains("name") && node["name"].is_string()) name = node["name"].get<std::string>();
  const std::string objectPath = ObjectPath(parentPath, name);
  // Needed when a document's top node is itself a template instance: the outer document's paths
  // then start at the object the inner template made.
  if (ctx.root == nullptr && ctx.sceneRoots == nullptr) ctx.root = made;
  if (!ApplyObjectKeys(*made, node, ctx, file, objectPath, depth, true, error)) {
    if (loadingRoot) scene_.DiscardLoading(*made);
    return nullptr;
  }
  return made;
}

GameObject* Builder::BuildTemplate(const std::string& path, GameObject* parent, bool loadingRoot, std::string& error) {
  const std::string file = path + ".json";
  if (!Resources::IsValidPath(path)) {
    error = "template path \"" + path + "\" is not a valid resource path";
    return nullptr;
  }
  // The stack holds the templates already open, so 16 may be nested and the 17th is refused.
  if (static_cast<int>(templateStack_.size()) >= DocumentLoader::kMaxTemplateDepth) {
    error = "templates nested deeper than " + std::to_string(DocumentLoader::kMaxTemplateDepth) + " at " + file;
    return nullptr;
  }
  // Only open ancestors are compared. If A uses B and B uses A, the second visit to A finds it on
  // the stack and reports "A -> B -> A".
  if (std::find(templateStack_.begin(), templateStack_.end(), path) != templateStack_.end()) {
    std::string chain;
    for (const auto& p : templateStack_) chain += p + " -> ";
    error = "cyclic template: " + chain + path;
    return nullptr;
  }
  std::string loadError;
  auto document = resources_.LoadTemplateJson(path, &loadError);
  if (!document) {
    error = "template " + loadError;
    return nullptr;
  }
  templateStack_.push_back(path);
  // A fresh context keeps the template's references apart from those of the document that uses it,
  // so its paths cannot reach objects outside the template.
  DocumentContext ctx(resources_);
  GameObject* made = BuildNode(*document, parent, ctx, file, "", 0, loadingRoot, error);
  bool ok = made != nullptr;
  if (ok) ok = Resolve(ctx, file, error);
  templateStack_.pop_back();
  if (!ok) {
    // Reached with an object only when Resolve failed. If BuildNode failed, it has already
    // discarded its loading root and made is null, so nothing is discarded twice.
    if (made != nullptr && loadingRoot) scene_.DiscardLoading(*made);
    return nullptr;
  }
  return made;
}

bool Builder::ApplyObjectKeys(GameObject& g, const json& node, DocumentContext& ctx, const std::string& file,
                              const std::string& objectPath, int depth, bool isOverride, std::string& error) {
  // Keys are checked before any is applied, so a misspelt key is reported instead of being
  // silently ignored. "template" is in the list because instance nodes come through here as well.
  static const std::set<std::string, std::less<>> kKeys = {"name",      "tag",        "layer",   "active",
                                                          "transform", "rect",       "components",
                                                          "children",  "template"};
  const std::string prefix = Prefix(file, objectPath);
  for (const auto& [key, value] : node.items()) {
    if (kKeys.count(key) == 0) {
      error = prefix + "unknown key \"" + key + "\"";
      return false;
    }
  }
  if (node.contains("name")) {
    if (!node["name"].is_string()) {
      error = prefix + "\"name\" must be a string";
      return false;
    }
    g.SetName(node["name"].get<std::string>());
  }
  if (node.contains("tag")) {
    if (!node["tag"].is_string()) {
      error = prefix + "\"tag\" must be a string";
      return false;
    }
    g.SetTag(node["tag"].get<std::string>());
  }
  if (node.contains("layer")) {
    const json& layer = node["layer"];
    if (layer.is_string()) {
      const int index = scene_.physicsLayers().NameToLayer(layer.get<std::string>());
      if (index == PhysicsLayers::kNoLayer) {
        error = prefix + "unknown layer \"" + layer.get<std::string>() + "\"";
        return false;
      }
      g.SetLayer(index);
    } else {
      long long index = 0;
      if (!field_detail::ReadInteger(layer, 0, PhysicsLayers::kMaxLayers - 1, index, error)) {
        // Replaces the message from ReadInteger, which knows only about numbers, with one that
        // names both accepted forms.
        error = prefix + "\"layer\": expected a layer name or 0..31";
        return false;
      }
      g.SetLayer(static_cast<int>(index));
    }
  }
  if (node.contains("active")) {
    if (!node["active"].is_boolean()) {
      error = prefix + "\"active\" must be true or false";
      return false;
    }
    g.SetActive(node["active"].get<bool>());
  }
  // A rect accepts rotation and scale too, so giving both blocks would leave two sources for the
  // same values.
  if (node.contains("transform") && node.contains("rect")) {
    error = prefix + "give \"transform\" or \"rect\", not both";
    return false;
  }
  if (node.contains("transform") && !ApplyTransform(g, node["transform"], error)) {
    error = prefix + "transform: " + error;
    return false;
  }
  if (node.contains("rect") && !ApplyRect(g, node["rect"], error)) {
    error = prefix + "rect: " + error;
    return false;
  }
  if (node.contains("components")) {
    const json& list = node["components"];
    if (!list.is_array()) {
      error = prefix + "\"components\" must be a list";
      return false;
    }
    for (const json& entry : list) {
      if (!ApplyComponent(g, entry, ctx, objectPath, isOverride, error)) {
        // Component errors lack file and object, so they get the prefix here. Errors from children
        // below already carry their own and are passed on unchanged.
        error = prefix + error;
        return false;
      }
    }
  }
  if (node.contains("children")) {
    const json& list = node["children"];
    if (!list.is_array()) {
      error = prefix + "\"children\" must be a list";
      return false;
    }
    // On an instance these are new objects added to the template's own children; an entry with the
    // same name as an existing child does not override it.
    for (const json& child : list) {
      if (BuildNode(child, &g, ctx, file, objectPath, depth + 1, false, error) == nullptr) return false;
    }
  }
  return true;
}

bool Builder::ApplyComponent(GameObject& g, const json& entry, DocumentContext& ctx, const std::string& objectPath,
                             bool isOverride, std::string& error) {
  if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
    error = "each component needs a \"type\"";
    return false;
  }
  const std::string type = entry["type"].get<std::string>();
  const ComponentTypeInfo* info = ComponentRegistry::Instance().Find(type);
  if (info == nullptr) {
    error = "unknown component type \"" + type + "\"";
    return false;
  }
  Component* c = nullptr;
  // An override changes a component the template already has and cannot add one. A plain object
  // creates a component for each entry, in list order.
  if (isOverride) {
    c = g.GetComponentByTypeName(type);
    if (c == nullptr) {
      error = "the template has no component \"" + type + "\" to override";
      return false;
    }
  } else {
    c = ComponentRegistry::Instance().Create(type, g, error);
    if (c == nullptr) return false;
  }
  // nlohmann::json keeps object keys sorted, so fields are applied in alphabetical order whatever
  // the order in the document. A field's apply must not rely on another one having run first.
  for (const auto& [key, value] : entry.items()) {
    if (key == "type") continue;
    if (key == "enabled") {
      if (!value.is_boolean()) {
        error = "component \"" + type + "\": \"enabled\" must be true or false";
        return false;
      }
      c->SetEnabled(value.get<bool>());
      continue;
    }
    const FieldBinding* field = info->FindField(key);
    if (field == nullptr) {
      error = "component \"" + type + "\": unknown field \"" + key + "\"";
      return false;
    }
    // Must be set before apply, because a reference field queues its request from inside that call
    // and copies this text. The file name is left out since Resolve puts it in front.
    ctx.where = "object '" + objectPath + "': component \"" + type + "\": field \"" + key + "\"";
    std::string why;
    if (!field->apply(*c, value, ctx, why)) {
      error = "component \"" + type + "\": field \"" + key + "\" (" + field->typeLabel + "): " + why;
      return false;
    }
  }
  return true;
}

bool Builder::ApplyTransform(GameObject& g, const json& entry, std::string& error) {
  if (!entry.is_object()) {
    error = "expected an object";
    return false;
  }
  Transform& t = g.transform();
  // Only the keys given are written, so an override with just "position" keeps the template's
  // scale and rotation.
  for (const auto& [key, value] : entry.items()) {
    if (key == "position") {
      // An element that ReadVec does not write keeps its start value: 0 here, and 1 for scale
      // below, the neutral value of each.
      float v[3] = {0, 0, 0};
      if (!ReadVecKey(entry, "position", 2, 3, v, error)) return false;
      t.SetLocalPosition({v[0], v[1], v[2]});
    } else if (key == "scale") {
      float v[3] = {1, 1, 1};
      if (!ReadVecKey(entry, "scale", 2, 3, v, error)) return false;
      t.SetLocalScale({v[0], v[1], v[2]});
    } else if (key == "rotation") {
      if (!value.is_number()) {
        error = "\"rotation\" must be degrees";
        return false;
      }
      t.SetLocalRotation(value.get<float>());
    } else {
      error = "unknown key \"" + key + "\"";
      return false;
    }
  }
  return true;
}

bool Builder::ApplyRect(GameObject& g, const json& entry, std::string& error) {
  if (!entry.is_object()) {
    error = "expected an object";
    return false;
  }
  RectTransform& r = g.AddRectTransform();
  for (const auto& [key, value] : entry.items()) {
    float v[3] = {1, 1, 1};
    if (key == "rotation") {
      if (!value.is_number()) {
        error = "\"rotation\" must be degrees";
        return false;
      }
      // Rotation and scale belong to the object's transform even when it has a rect; the
      // RectTransform calls below cover anchors, pivot, position and size.
      g.transform().SetLocalRotation(value.get<float>());
      continue;
    }
    if (key == "scale") {
      if (!ReadVecKey(entry, "scale", 2, 3, v, error)) return false;
      g.transform().SetLocalScale({v[0], v[1], v[2]});
      continue;
    }
    // Rejects unknown keys first, so exactly one of the setters below matches each key that gets
    // past this point.
    if (key != "anchorMin" && key != "anchorMax" && key != "pivot" && key != "anchoredPosition" && key != "size") {
      error = "unknown key \"" + key + "\"";
      return false;
    }
    if (!ReadVecKey(entry, key.c_str(), 2, 2, v, error)) return false;
    const Vec2 xy{v[0], v[1]};
    if (key == "anchorMin") r.SetAnchorMin(xy);
    if (key == "anchorMax") r.SetAnchorMax(xy);
    if (key == "pivot") r.SetPivot(xy);
    if (key == "anchoredPosition") r.SetAnchoredPosition(xy);
    if (key == "size") r.SetSizeDelta(xy);
  }
  return true;
}

// Looks up each queued path and hands the object to its assign callback. Some references may
// already be set when this returns false, so the tree must then be discarded.
bool Builder::Resolve(DocumentContext& ctx, const std::string& file, std::string& error) {
  // Every reference is tried, so one error names all the document's broken wiring, not
  // only the first.
  std::string problems;
  for (auto& request : ctx.requests_) {
    GameObject* target = nullptr;
    const std::string& path = request.path;
    if (ctx.sceneRoots == nullptr) {
      // In a template both "" and "." mean the root itself, and other paths are searched from the
      // root without naming it.
      target = (path.empty() || path == ".") ? ctx.root : (ctx.root ? ctx.root->FindChild(path) : nullptr);
    } else {
      const std::size_t slash = path.find('/');
      // In a scene the path starts with a root's name: "UI/Panel/Label" picks the root "UI" and
      // searches it for "Panel/Label". Without a slash, substr takes the whole path.
      const std::string rootName = path.substr(0, slash);
      for (GameObject* root : *ctx.sceneRoots) {
        if (root->name() != rootName) continue;
        target = slash == std::string::npos ? root : root->FindChild(path.substr(slash + 1));
        // The first root with that name decides, even if the rest of the path is not found under
        // it; a later root of the same name is not searched.
        break;
      }
    }
    std::string problem;
    if (target == nullptr) {
      problem = request.where + ": reference \"" + path + "\" names no object";
    } else if (std::string why; !request.assign(target, why)) {
      problem = request.where + ": reference \"" + path + "\": " + why;
    }
    if (problem.empty()) continue;
    problems += (problems.empty() ? "" : "; ") + problem;
  }
  ctx.requests_.clear();
  if (problems.empty()) return true;
  error = file + ": " + problems;
  return false;
}

}  // namespace

DocumentLoader::DocumentLoader(Scene& scene) : scene_(scene) {}

GameObject* DocumentLoader::InstantiateTemplate(std::string_view resourcePath, GameObject* parent,
                                                std::string& error) {
  Builder builder(scene_);
  error.clear();
  // BuildTemplate has already resolved the references and cleaned up on failure, so only
  // activation is left to do.
  GameObject* made = builder.BuildTemplate(std::string(resourcePath), parent, true, error);
  if (made == nullptr) return nullptr;
  scene_.FinishLoading(*made);
  return made;
}

// Follows the steps of BuildTemplate but puts nothing on the template stack, because a document in
// memory has no resource path to compare. The label is used in error text alone.
GameObject* DocumentLoader::InstantiateDocument(const nlohmann::json& document, std::string_view fileLabel,
                                                GameObject* parent, std::string& error) {
  Builder builder(scene_);
  error.clear();
  DocumentContext ctx(scene_.engine().resources());
  const std::string file(fileLabel);
  GameObject* made = builder.BuildNode(document, parent, ctx, file, "", 0, true, error);
  if (made == nullptr) return nullptr;
  if (builder.Resolve(ctx, file, error)) {
    scene_.FinishLoading(*made);
    return made;
  }
  scene_.DiscardLoading(*made);
  return nullptr;
}

bool DocumentLoader::LoadSceneDocument(const nlohmann::json& document, std::string_view fileLabel,
                                       std::string& error, std::vector<GameObject*>* builtRoots) {
  const std::string file(fileLabel);
  error.clear();
  if (!document.is_object()) {
    error = file + ": a scene document must be a JSON object";
    return false;
  }
  for (const auto& [key, value] : document.items()) {
    if (key != "name" && key != "children") {
      error = file + ": unknown scene key \"" + key + "\" (a scene has \"name\" and \"children\")";
      return false;
    }
  }
  // Named so that it outlives the reference below, which binds to either value without a copy. A
  // scene without "children" loads successfully with no roots.
  const json empty = json::array();
  const json& children = document.contains("children") ? document["children"] : empty;
  if (!children.is_array()) {
    error = file + ": \"children\" must be a list";
    return false;
  }
  Builder builder(scene_);
  DocumentContext ctx(scene_.engine().resources());
  std::vector<GameObject*> roots;
  // Set before the first node is built; otherwise the first root would become ctx.root.
  ctx.sceneRoots = &roots;
  bool ok = true;
  for (const json& child : children) {
    // Scene roots start at depth 1 where a template's root starts at 0, so a scene document allows
    // 64 levels of objects and a template document 65.
    GameObject* made = builder.BuildNode(child, nullptr, ctx, file, "", 1, true, error);
    // The failed root has already been discarded and is not in roots, so the cleanup below touches
    // only the finished ones.
    if (made == nullptr) {
      ok = false;
      break;
    }
    roots.push_back(made);
  }
  // Runs after the last root is built, so a root may refer to one that comes later in the list.
  if (ok) ok = builder.Resolve(ctx, file, error);
  if (!ok) {
    for (GameObject* root : roots) scene_.DiscardLoading(*root);
    return false;
  }
  // The output is written only on success; after a failure the caller's vector is unchanged.
  if (builtRoots != nullptr) {
    *builtRoots = roots;
  } else {
    // Starts only when every root is built and wired, so hooks run by the first root do not meet a
    // half-built later one.
    for (GameObject* root : roots) scene_.FinishLoading(*root);
  }
  return true;
}

}  // namespace engine
