#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;
class Resources;
class Scene;

// Stage layouts drawn in Tiled: a Tiled 1.8 JSON map ("<path>.tmj") becomes an ordinary
// template document (docs/content-formats.md), so it instantiates, fails and reports
// errors like any template. Conventions for level designers: docs/stage-maps.md.
//
// The document: one root named after the file, tagged "Stage"; one child per layer in
// map order (group layers nest). A tile layer becomes an object named after the layer
// with a TilemapRenderer (and, when the layer says "collision", a TilemapCollider2D on
// its physics layer fed by a TileLayerCollision). An object layer becomes an object
// holding one instance per map object: the template its class names, placed at the
// object's point (tile objects: bottom centre; rectangles: centre), its custom
// properties set as component fields. Marker classes of the class table ("Start",
// "Goal", ...) are counted against the number the table asks for and named / tagged as
// it says (from their template, or as an empty object without one).
//
// Units: kPixelsPerUnit map pixels per world unit; Tiled's y-down pixels turn into
// y-up world units with the map's bottom edge at y = 0.
//
// Refused, with an error naming the file, the layer and the object: other orientations
// and infinite maps, tile layers not stored as CSV (base64, compressed), flipped tiles
// in tile layers, a layer mixing tilesets, image layers, Tiled object templates (.tx),
// unknown classes or templates, properties that name no field, and a marker count
// other than the class table asks for.
class TiledMap {
 public:
  static constexpr float kPixelsPerUnit = 100.0f;
  static constexpr std::string_view kExtension = ".tmj";
  // The class table: short class names -> templates, and the marker classes.
  static constexpr std::string_view kClassTable = "Tiled/classes";
  static constexpr std::string_view kRootTag = "Stage";
  // Against damaged maps: cells per tile layer, nesting of group layers.
  static constexpr long long kMaxLayerCells = 4'000'000;
  static constexpr int kMaxGroupDepth = 16;

  // The template document for the map "<resourcePath>.tmj" (external tilesets and the
  // class table are read through `resources`). Null with `error` set on any failure.
  static std::shared_ptr<const nlohmann::json> LoadTemplate(Resources& resources, std::string_view resourcePath,
                                                            std::string& error);

  // The same from a parsed map; `resourcePath` names it in errors and anchors the
  // relative paths of external tilesets.
  static std::shared_ptr<const nlohmann::json> ConvertMap(const nlohmann::json& map, Resources& resources,
                                                          std::string_view resourcePath, std::string& error);

};

}  // namespace engine
