#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;
class Scene;

// Builds objects from scene and template documents (format: docs/content-formats.md).
//
// A load is all or nothing: objects are built inactive and invisible to Find, fields and
// references are set, and only then does the tree join the hierarchy's active state (its
// OnCreate/OnEnable run). On any error the partial tree is removed without running a
// hook and the error names the file, the object path and the component/field, with the
// chain of templates that led there.
//
// Limits against bad or hostile content: template nesting kMaxTemplateDepth, object
// nesting kMaxObjectDepth, kMaxObjectsPerLoad objects per load; a template that
// includes itself (directly or not) is an error.
class DocumentLoader {
 public:
  static constexpr int kMaxTemplateDepth = 16;
  static constexpr int kMaxObjectDepth = 64;
  static constexpr int kMaxObjectsPerLoad = 20000;

  explicit DocumentLoader(Scene& scene);

  // The template "<path>.json" as the last child of parent (a scene root when null).
  GameObject* InstantiateTemplate(std::string_view resourcePath, GameObject* parent, std::string& error);
  // A template document given in memory; fileLabel names it in errors.
  GameObject* InstantiateDocument(const nlohmann::json& document, std::string_view fileLabel,
                                  GameObject* parent, std::string& error);
  // Adds the root objects of a scene document to the scene. With `builtRoots` the roots
  // stay in the loading state (inactive, no hooks) and are handed over: the caller ends
  // it with Scene::FinishLoading on each. Without it they are activated at once.
  bool LoadSceneDocument(const nlohmann::json& document, std::string_view fileLabel, std::string& error,
                         std::vector<GameObject*>* builtRoots = nullptr);

 private:
  Scene& scene_;
};

}  // namespace engine
