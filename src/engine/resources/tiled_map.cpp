/*
 * Turns a parsed Tiled map into a template document in JSON. LoadTemplate reads and parses the map
 * text and hands it to ConvertMap, which runs a single-use Converter. Run reads the map size, the
 * class table and the tilesets first, because layer conversion relies on all three, then walks the
 * layers recursively and gathers one JSON child per layer. Marker counts build up in the converter
 * during that walk and are compared with the class table only at the end. A failing step stores
 * its message in the converter and returns false, and Run then gives back null with that message.
 */
#include "engine/resources/tiled_map.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace engine {

namespace {

using nlohmann::json;

// Tiled keeps the flip and rotation flags in the top bits of a tile id.
constexpr uint32_t kFlipHorizontal = 0x80000000u;
// ConvertObject turns this flag and the horizontal one into a negative scale on the object. Tile
// layers refuse them.
constexpr uint32_t kFlipVertical = 0x40000000u;
// Covers the top four bits, so an id with the flags masked off is at most 0x0FFFFFFF and fits an
// int.
constexpr uint32_t kFlipFlags = 0xF0000000u;
// Must stay equal to the renderer's own constant, since it is written into the "tiles" list as a
// plain number.
constexpr int kEmptyTile = -1;  // TilemapRenderer::kEmpty
// Bounds the chain of documents RootComponentTypes follows, so templates that refer to each other
// in a circle end in an error and not an endless loop.
constexpr int kMaxTemplateLookups = 16;

// One tileset of the map. Map-wide tile ids (gids) start at firstGid, and gid - firstGid is the
// local id used for sheet indices and for tileClasses.
struct Tileset {
  uint32_t firstGid = 0;
  // With an unknown count, TilesetOf cannot check the upper end and accepts any id from firstGid
  // up to the next tileset.
  uint32_t tileCount = 0;  // 0 = unknown
  std::string name;
  // May stay empty. That is an error only once a tile layer draws from the tileset, so a tileset
  // used just for tile objects needs no sheet.
  std::string sheet;  // sprite sheet resource path
  // Keyed by local id, not gid. It supplies the class of a tile object that has none of its own.
  std::map<uint32_t, std::string> tileClasses;
};

// A class from the "markers" part of the class table, together with the count of objects seen so
// far.
struct Marker {
  // When set, replaces the name the object was given in Tiled.
  std::string name;
  std::string tag;
  std::string templatePath;  // "" = a plain object
  // Zero is a real requirement: it forbids the class altogether.
  int required = -1;  // -1: any number
  // Raised by ConvertObject for each object of the class, in whichever layer or group it sits, and
  // compared with `required` once all layers are done.
  int found = 0;
};

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

// The folder part without its trailing slash, or "" for a path at the content root. JoinRelative
// accepts that "" as a base.
std::string Directory(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// The last part of a path. An extension would be kept, but the resource path Run passes has none.
std::string Stem(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// `relative` (a Tiled file reference, '/'-separated) from the folder `base`, as a resource
// path; none when it leaves the content root or is not a valid path.
std::optional<std::string> JoinRelative(std::string_view base, std::string_view relative) {
  if (relative.empty() || relative.front() == '/') return std::nullopt;
  std::vector<std::string> parts;
  // Adds the parts of one path to `parts`, resolving "." and ".." on the way. Running it on the
  // base and then on the reference lets the reference's ".." climb out of the base folder:
  // "maps/caves" with "../tiles/a.tsj" gives "maps/tiles/a.tsj".
  auto push = [&parts](std::string_view text) -> bool {
    std::size_t start = 0;
    // `<=` lets an empty text or a trailing slash produce one last empty part, which is skipped
    // below. The loop then ends through the break.
    while (start <= text.size()) {
      const std::size_t slash = text.find('/', start);
      const std::string_view part =
          text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
      if (part == "..") {
        // A ".." with nothing left to remove would leave the content root, so the whole reference
        // is refused.
        if (parts.empty()) return false;
        parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.emplace_back(part);
      }
      if (slash == std::string_view::npos) break;
      start = slash + 1;
    }
    return true;
  };
  if (!push(base) || !push(relative)) return std::nullopt;
  std::string joined;
  for (const auto& p : parts) joined += (joined.empty() ? "" : "/") + p;
  if (!Resources::IsValidPath(joined)) return std::nullopt;
  return joined;
}

// Cuts the last extension: "tiles/ground.png" becomes "tiles/ground". A dot before the last slash
// belongs to a folder name, so "v1.2/ground" comes back unchanged.
std::string WithoutExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

// A tile id or other count: a whole number 0..2^32-1 (Tiled writes them unsigned).
bool ReadUint32(const json& j, uint32_t& out) {
  // The range is checked on the 64-bit value before narrowing. Otherwise 4294967297 would wrap to
  // 1 and name a different tile.
  if (j.is_number_unsigned()) {
    if (j.get<uint64_t>() > UINT32_MAX) return false;
    out = j.get<uint32_t>();
    return true;
  }
  // Covers whole numbers held as signed. Negative values fail here, and so do floating-point
  // values such as 3.0. `out` is left alone on failure.
  if (!j.is_number_integer() || j.get<int64_t>() < 0 || j.get<int64_t>() > static_cast<int64_t>(UINT32_MAX)) {
    return false;
  }
  out = static_cast<uint32_t>(j.get<int64_t>());
  return true;
}

// Reads an optional number. A missing key counts as success and leaves `out` as the caller set it,
// so callers put the default there first. A value that is present but not a number, null included,
// returns false.
bool ReadNumber(const json& j, const char* key, double& out) {
  const auto it = j.find(key);
  if (it == j.end()) return true;  // absent: keep the default
  if (!it->is_number()) return false;
  out = it->get<double>();
  return true;
}

// Holds the state of one conversion. Tilesets, class table and marker counts only accumulate and
// are not reset, so each map needs a fresh instance.
class Converter {
 public:
  Converter(Resources& resources, std::string_view resourcePath)
      : resources_(resources), path_(resourcePath), file_(std::string(resourcePath) + std::string(TiledMap::kExtension)) {}

  std::shared_ptr<const json> Run(const json& map, std::string& error);

 private:
  // Always returns false, so a check can record its message and leave in one statement with
  // `return Fail(...)`. It adds the map file name itself; callers supply only the place inside the
  // map.
  bool Fail(std::string message) {
    error_ = file_ + ": " + std::move(message);
    return false;
  }
  bool ReadClassTable();
  bool ReadTilesets(const json& map);
  bool ReadTileset(const json& entry, Tileset& out);
  // Expects an id without flip flags. The result points into tilesets_ and is null when no tileset
  // covers the id.
  const Tileset* TilesetOf(uint32_t gid) const;
  bool ReadProperties(const json& owner, const std::string& where, std::map<std::string, json>& out);
  bool ConvertLayers(const json& layers, const std::string& where, int depth, json& children);
  bool ConvertLayer(const json& layer, const std::string& where, int depth, json& out);
  bool ConvertTileLayer(const json& layer, const std::string& where, json& out);
  bool ConvertObject(const json& object, const std::string& layerWhere, Vec2 layerOffset, json& out);
  bool RootComponentTypes(const std::string& templatePath, std::vector<std::string>& types);
  bool PropertiesToComponents(const std::map<std::string, json>& properties, const std::string& templatePath,
                              const std::string& where, json& components);

  // Borrowed, so it must outlive the converter.
  Resources& resources_;
  // The map's resource path without extension. Its folder is the base for tileset and image
  // references, and its last part names the root object.
  std::string path_;
  std::string file_;
  std::string error_;
  double tileWidth_ = 0;
  double tileHeight_ = 0;
  // Needed to turn Tiled's downward y into upward y, so Run sets it before any layer is converted.
  double mapHeightPixels_ = 0;
  // Complete before the layers are converted. TilesetOf hands out pointers into this vector, and
  // adding to it later could invalidate them.
  std::vector<Tileset> tilesets_;
  std::map<std::string, std::string, std::less<>> templates_;
  std::map<std::string, Marker, std::less<>> markers_;
};

// Reads the map-wide data, converts the layers, then checks the markers. `error` is written only
// on failure.
std::shared_ptr<const json> Converter::Run(const json& map, std::string& error) {
  // Every check below records its message in error_ and returns false.
  auto finish = [&](bool /*failed*/) -> std::shared_ptr<const json> {
    // The argument's value is unused, but its evaluation matters: in finish(Fail(...)) the message
    // is already in error_ when this line copies it.
    error = error_;
    return nullptr;
  };
  if (!map.is_object()) return finish(Fail("a Tiled map is a JSON object"));
  if (map.value("orientation", std::string()) != "orthogonal") return finish(Fail("only orthogonal maps are supported"));
  if (map.value("infinite", false)) return finish(Fail("infinite maps are not supported; turn \"Infinite\" off"));
  double width = 0, height = 0;
  // Sizes start at 0 and ReadNumber accepts missing keys, so a map without one of them is caught
  // by the `<= 0` tests.
  if (!ReadNumber(map, "width", width) || !ReadNumber(map, "height", height) ||
      !ReadNumber(map, "tilewidth", tileWidth_) || !ReadNumber(map, "tileheight", tileHeight_) || width <= 0 ||
      height <= 0 || tileWidth_ <= 0 || tileHeight_ <= 0) {
    return finish(Fail("width, height, tilewidth and tileheight must be positive numbers"));
  }
  mapHeightPixels_ = height * tileHeight_;
  if (!ReadClassTable() || !ReadTilesets(map)) return finish(false);

  json children = json::array();
  const auto layers = map.find("layers");
  if (layers == map.end() || !layers->is_array()) return finish(Fail("the map has no \"layers\" list"));
  if (!ConvertLayers(*layers, "", 0, children)) return finish(false);

  // This has to wait until every layer has been walked, because markers may sit in any object
  // layer, including those inside groups.
  for (const auto& [cls, marker] : markers_) {
    if (marker.required >= 0 && marker.found != marker.required) {
      return finish(Fail("the map needs " + std::to_string(marker.required) + " object(s) of class " + Quote(cls) +
                         ", found " + std::to_string(marker.found)));
    }
  }
  auto document = std::make_shared<json>(json{{"name", Stem(path_)}, {"tag", TiledMap::kRootTag}, {"children", std::move(children)}});
  return document;
}

// Fills templates_ and markers_. The table is optional, and so is each of its two sections: one
// that is missing or not an object is skipped. A spec value of the wrong JSON type throws and is
// reported by ConvertMap.
bool Converter::ReadClassTable() {
  if (!resources_.Exists(TiledMap::kClassTable, ".json")) return true;  // only full template paths then
  std::string loadError;
  auto table = resources_.LoadJson(TiledMap::kClassTable, &loadError);
  if (!table || !table->is_object()) return Fail("class table " + (table ? std::string(TiledMap::kClassTable) : loadError));
  if (auto t = table->find("templates"); t != table->end() && t->is_object()) {
    for (const auto& [cls, path] : t->items()) {
      if (!path.is_string()) return Fail("class table: template of " + Quote(cls) + " must be a resource path");
      templates_[cls] = path.get<std::string>();
    }
  }
  if (auto m = table->find("markers"); m != table->end() && m->is_object()) {
    for (const auto& [cls, spec] : m->items()) {
      if (!spec.is_object()) return Fail("class table: marker " + Quote(cls) + " must be an object");
      Marker marker;
      marker.name = spec.value("name", std::string());
      marker.tag = spec.value("tag", std::string());
      marker.templatePath = spec.value("template", std::string());
      marker.required = spec.value("count", -1);
      markers_[cls] = marker;
    }
  }
  return true;
}

bool Converter::ReadTilesets(const json& map) {
  const auto list = map.find("tilesets");
  if (list == map.end()) return true;
  if (!list->is_array()) return Fail("\"tilesets\" must be a list");
  for (const json& entry : *list) {
    Tileset tileset;
    if (!ReadTileset(entry, tileset)) return false;
    tilesets_.push_back(std::move(tileset));
  }
  return true;
}

// Reads one entry of the map's tileset list, either embedded or pointing to an external file.
// "firstgid" is taken from the map entry in both cases, since it depends on the map and not on the
// tileset.
bool Converter::ReadTileset(const json& entry, Tileset& out) {
  if (!entry.is_object() || !entry.contains("firstgid") || !ReadUint32(entry["firstgid"], out.firstGid) ||
      out.firstGid == 0) {
    return Fail("a tileset needs a positive \"firstgid\"");
  }
  const json* body = &entry;
  // Declared at function level because `body` may point to it until the end of the method.
  json external;
  std::string base = Directory(path_);
  if (auto source = entry.find("source"); source != entry.end()) {
    const std::string ref = source->is_string() ? source->get<std::string>() : std::string();
    const auto resolved = JoinRelative(base, ref);
    if (!resolved) return Fail("tileset source " + Quote(ref) + " is not a file inside the content folder");
    const auto text = resources_.LoadText(*resolved);
    if (!text) return Fail("tileset " + *resolved + " not found");
    // Parsing with exceptions off gives a discarded value for bad text, which the object test
    // below rejects along with valid JSON of another kind.
    external = json::parse(*text, nullptr, false);
    if (!external.is_object()) return Fail("tileset " + *resolved + " is not a Tiled JSON tileset (.tsj)");
    body = &external;
    // An external tileset states its image relative to its own file, so the base moves to that
    // file's folder. For a map "maps/one" and source "../tiles/ground.tsj", image "ground.png"
    // resolves to "tiles/ground.png" and the sheet to "tiles/ground".
    base = Directory(*resolved);
  }
  out.name = body->value("name", std::string("tileset"));
  const std::string where = "tileset " + Quote(out.name) + ": ";
  if (auto count = body->find("tilecount"); count != body->end() && !ReadUint32(*count, out.tileCount)) {
    return Fail(where + "\"tilecount\" must be a whole number");
  }
  // The sprite sheet: named by the "sheet" property, else the tileset's image path.
  std::map<std::string, json> properties;
  if (!ReadProperties(*body, where, properties)) return false;
  // The property is used as a full resource path, with no joining to the tileset's folder, unlike
  // the image below.
  if (auto sheet = properties.find("sheet"); sheet != properties.end() && sheet->second.is_string()) {
    out.sheet = sheet->second.get<std::string>();
  } else if (auto image = body->find("image"); image != body->end() && image->is_string()) {
    const auto resolved = JoinRelative(base, image->get<std::string>());
    if (!resolved) return Fail(where + "image " + Quote(image->get<std::string>()) + " lies outside the content folder");
    out.sheet = WithoutExtension(*resolved);
  }
  if (!out.sheet.empty() && !resources_.Exists(out.sheet, ".sheet.json")) {
    return Fail(where + "sprite sheet " + out.sheet + " not found (" + out.sheet + ".sheet.json)");
  }
  if (auto tiles = body->find("tiles"); tiles != body->end() && tiles->is_array()) {
    for (const json& tile : *tiles) {
      uint32_t id = 0;
      // Tile entries without a usable id are skipped, not refused. They contribute nothing but a
      // class.
      if (!tile.is_object() || !tile.contains("id") || !ReadUint32(tile["id"], id)) continue;
      // "class" wins over "type". Both lookups run in any case, because the inner one supplies the
      // default of the outer one.
      std::string cls = tile.value("class", tile.value("type", std::string()));
      if (!cls.empty()) out.tileClasses[id] = cls;
    }
  }
  return true;
}

// Picks the tileset with the highest firstGid not above the id, so the list need not be sorted.
// With tilesets starting at 1 and at 65 (16 tiles), id 70 belongs to the second as local tile 5,
// while id 81 gives 81 - 65 = 16, past its end, and returns null.
const Tileset* Converter::TilesetOf(uint32_t gid) const {
  const Tileset* best = nullptr;
  for (const auto& t : tilesets_) {
    if (t.firstGid <= gid && (best == nullptr || t.firstGid > best->firstGid)) best = &t;
  }
  if (best != nullptr && best->tileCount != 0 && gid - best->firstGid >= best->tileCount) return nullptr;
  return best;
}

// Collects a "properties" list by name, the last of any duplicates winning. The list itself is
// optional, but one malformed entry fails the whole owner. `where` is the message prefix of the
// owner.
bool Converter::ReadProperties(const json& owner, const std::string& where, std::map<std::string, json>& out) {
  const auto list = owner.find("properties");
  if (list == owner.end()) return true;
  if (!list->is_array()) return Fail(where + "\"properties\" must be a list");
  for (const json& p : *list) {
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("value")) {
      return Fail(where + "a property needs a \"name\" and a \"value\"");
    }
    const std::string name = p["name"].get<std::string>();
    const std::string type = p.value("type", std::string("string"));
    json value = p["value"];
    if (type == "color" && value.is_string()) {
      // Tiled writes #AARRGGBB; the engine reads #RRGGBBAA.
      const std::string argb = value.get<std::string>();
      // Nine characters means '#' plus eight digits, so "#80FF0000" becomes "#FF000080". Text of
      // any other length, such as "#RRGGBB", passes through unchanged.
      value = argb.size() == 9 ? "#" + argb.substr(3) + argb.substr(1, 2) : argb;
    } else if (type == "object" || type == "class") {
      return Fail(where + "property " + Quote(name) + ": " + type + " properties are not supported");
    }
    out[name] = std::move(value);
  }
  return true;
}

// Calls ConvertLayer for each layer, which calls back here for groups. Order is kept, and the
// first failure stops the walk.
bool Converter::ConvertLayers(const json& layers, const std::string& where, int depth, json& children) {
  for (const json& layer : layers) {
    json out;
    if (!ConvertLayer(layer, where, depth, out)) return false;
    children.push_back(std::move(out));
  }
  return true;
}

// Converts one layer by its type. `parentWhere` carries the prefixes of the enclosing groups, so a
// message spells out the whole path to the layer.
bool Converter::ConvertLayer(const json& layer, const std::string& parentWhere, int depth, json& out) {
  if (!layer.is_object()) return Fail(parentWhere + "a layer must be a JSON object");
  const std::string name = layer.value("name", std::string("Layer"));
  const std::string where = parentWhere + "layer " + Quote(name) + ": ";
  const std::string type = layer.value("type", std::string());
  double offsetX = 0, offsetY = 0;
  if (!ReadNumber(layer, "offsetx", offsetX) || !ReadNumber(layer, "offsety", offsetY)) {
    return Fail(where + "offsetx and offsety must be numbers");
  }
  // Converts pixels to world units and flips y: an offset of 50 right and 200 down becomes (0.5,
  // -2).
  const Vec2 offset{static_cast<float>(offsetX / TiledMap::kPixelsPerUnit),
                    static_cast<float>(-offsetY / TiledMap::kPixelsPerUnit)};
  if (type == "tilelayer") {
    if (!ConvertTileLayer(layer, where, out)) return false;
  } else if (type == "objectgroup") {
    json children = json::array();
    if (auto objects = layer.find("objects"); objects != layer.end()) {
      if (!objects->is_array()) return Fail(where + "\"objects\" must be a list");
      for (const json& object : *objects) {
        json made;
        // The layer offset goes into each object's position, so the layer object below gets no
        // transform; setting both would apply the offset twice.
        if (!ConvertObject(object, where, offset, made)) return false;
        children.push_back(std::move(made));
      }
    }
    std::map<std::string, json> properties;
    if (!ReadProperties(layer, where, properties)) return false;
    if (!properties.empty()) return Fail(where + "object layers take no properties (set them on the objects)");
    out = json{{"name", name}, {"children", std::move(children)}};
  } else if (type == "group") {
    // Top-level layers have depth 0, so 16 groups inside one another are accepted and a
    // seventeenth is refused. This also bounds the recursion.
    if (depth >= TiledMap::kMaxGroupDepth) return Fail(where + "groups nested too deep");
    json children = json::array();
    const auto layers = layer.find("layers");
    if (layers != layer.end() && !layers->is_array()) return Fail(where + "\"layers\" must be a list");
    if (layers != layer.end() && !ConvertLayers(*layers, where, depth + 1, children)) return false;
    // Here the offset becomes the group's own position, and the layers inside it are converted
    // without knowing of it.
    out = json{{"name", name}, {"transform", {{"position", {offset.x, offset.y}}}}, {"children", std::move(children)}};
  } else if (type == "imagelayer") {
    return Fail(where + "image layers are not supported (backgrounds come with the stage scene)");
  } else {
    return Fail(where + "unknown layer type " + Quote(type));
  }
  // Hidden layers are still converted in full, so their errors are reported and their markers
  // count.
  if (!layer.value("visible", true)) out["active"] = false;
  return true;
}

// Builds one object with a TilemapRenderer, plus collision components when the layer's properties
// ask for them. The cells are checked first, since they decide which sheet the renderer gets.
bool Converter::ConvertTileLayer(const json& layer, const std::string& where, json& out) {
  const std::string name = layer.value("name", std::string("Layer"));
  if (layer.contains("chunks")) return Fail(where + "chunked (infinite) tile layers are not supported");
  const std::string encoding = layer.value("encoding", std::string("csv"));
  if (encoding != "csv" || !layer.value("compression", std::string()).empty()) {
    return Fail(where + "tile data is stored as " + encoding +
                (layer.value("compression", std::string()).empty() ? "" : " + " + layer.value("compression", std::string())) +
                "; save the map with Tile Layer Format \"CSV\"");
  }
  double width = 0, height = 0;
  // The product is formed in double, so huge sizes cannot overflow before they are compared with
  // the limit.
  if (!ReadNumber(layer, "width", width) || !ReadNumber(layer, "height", height) || width <= 0 || height <= 0 ||
      width * height > static_cast<double>(TiledMap::kMaxLayerCells)) {
    return Fail(where + "width and height must be positive and at most " + std::to_string(TiledMap::kMaxLayerCells) +
                " cells");
  }
  const auto w = static_cast<long long>(width);
  const auto h = static_cast<long long>(height);
  const auto data = layer.find("data");
  // The list must match the size exactly, because a cell's column and row follow purely from its
  // index.
  if (data == layer.end() || !data->is_array() || static_cast<long long>(data->size()) != w * h) {
    return Fail(where + "\"data\" must list " + std::to_string(w * h) + " tile ids");
  }
  json tiles = json::array();
  // The tileset of the first non-empty cell, which all later cells must share. It stays null for a
  // layer of empty cells, and the renderer is then written without a "tileset".
  const Tileset* used = nullptr;
  for (std::size_t i = 0; i < data->size(); ++i) {
    uint32_t gid = 0;
    if (!ReadUint32((*data)[i], gid)) return Fail(where + "cell " + std::to_string(i) + " is not a tile id");
    if (gid == 0) {
      tiles.push_back(kEmptyTile);
      continue;
    }
    // Cells run row by row: with width 10, index 23 is column 3, row 2.
    const std::string at = "cell (" + std::to_string(static_cast<long long>(i) % w) + ", " +
                           std::to_string(static_cast<long long>(i) / w) + ")";
    // Must come before the lookup, since a flag bit left in the id would make it a huge number
    // that matches the wrong tileset or none.
    if ((gid & kFlipFlags) != 0) return Fail(where + at + ": flipped or rotated tiles are not supported");
    const Tileset* tileset = TilesetOf(gid);
    if (tileset == nullptr) return Fail(where + at + ": tile id " + std::to_string(gid) + " is in no tileset");
    if (used != nullptr && used != tileset) {
      return Fail(where + "uses tilesets " + Quote(used->name) + " and " + Quote(tileset->name) +
                  "; one tile layer draws from one tileset");
    }
    if (tileset->sheet.empty()) return Fail(where + "tileset " + Quote(tileset->name) + " names no sprite sheet");
    used = tileset;
    // The renderer takes sheet indices from 0, while Tiled reserves 0 for "no tile". Id 70 in a
    // tileset starting at 65 becomes 5.
    tiles.push_back(static_cast<int>(gid - tileset->firstGid));
  }

  // Layer properties: how the layer collides and draws.
  std::map<std::string, json> properties;
  if (!ReadProperties(layer, where, properties)) return false;
  bool collision = false, trigger = false;
  std::string physicsLayer = "Ground", sortingLayer = "Default", tag, templatePath;
  int sortingOrder = 0;
  // Each branch tests the JSON type first and assigns only if it fits; the comma expression then
  // yields true, so a false or empty value still counts as accepted. Unknown names are refused,
  // which catches typing mistakes.
  for (const auto& [key, value] : properties) {
    bool ok = true;
    if (key == "collision") {
      ok = value.is_boolean() && (collision = value.get<bool>(), true);
    } else if (key == "trigger") {
      ok = value.is_boolean() && (trigger = value.get<bool>(), true);
    } else if (key == "physicsLayer") {
      // Naming a physics layer switches collision on. The map is visited in key order, so this
      // comes after "collision" and wins even over an explicit false.
      ok = value.is_string() && (physicsLayer = value.get<std::string>(), collision = true);
    } else if (key == "sortingLayer") {
      ok = value.is_string() && (sortingLayer = value.get<std::string>(), true);
    } else if (key == "sortingOrder") {
      ok = value.is_number_integer() && (sortingOrder = value.get<int>(), true);
    } else if (key == "tag") {
      ok = value.is_string() && (tag = value.get<std::string>(), true);
    } else if (key == "template") {
      ok = value.is_string() && (templatePath = value.get<std::string>(), true);
    } else {
      return Fail(where + "unknown layer property " + Quote(key) +
                  " (collision, trigger, physicsLayer, sortingLayer, sortingOrder, tag, template)");
    }
    if (!ok) return Fail(where + "layer property " + Quote(key) + " has the wrong type");
  }
  // A trigger needs the collider components too, so it implies collision.
  if (trigger) collision = true;

  double offsetX = 0, offsetY = 0, opacity = 1;
  // ConvertLayer has already checked both offsets, so the results are not tested again. A missing
  // opacity stays at 1.
  ReadNumber(layer, "offsetx", offsetX);
  ReadNumber(layer, "offsety", offsetY);
  ReadNumber(layer, "opacity", opacity);
  const float unitsX = static_cast<float>(offsetX / TiledMap::kPixelsPerUnit);
  // The layer is placed by its top edge: 20 rows of 32 pixels make a map 640 pixels high, and an
  // offset of 40 down gives (640 - 40) / 100 = 6.
  const float unitsTop = static_cast<float>((mapHeightPixels_ - offsetY) / TiledMap::kPixelsPerUnit);
  json renderer = {{"type", "TilemapRenderer"},
                   {"width", w},
                   {"height", h},
                   {"tiles", std::move(tiles)},
                   {"cellSize", {tileWidth_ / TiledMap::kPixelsPerUnit, tileHeight_ / TiledMap::kPixelsPerUnit}},
                   {"origin", {0, 0}},
                   {"color", {1, 1, 1, opacity}},
                   {"sortingLayer", sortingLayer},
                   {"sortingOrder", sortingOrder}};
  // This is the sheet's resource path, not the Tiled name of the tileset.
  if (used != nullptr) renderer["tileset"] = used->sheet;
  json components = json::array({std::move(renderer)});
  if (collision) {
    components.push_back({{"type", "TilemapCollider2D"}, {"layerName", physicsLayer}});
    components.push_back({{"type", "TileLayerCollision"}, {"isTrigger", trigger}});
  }
  out = json{{"name", name}, {"transform", {{"position", {unitsX, unitsTop}}}}, {"components", std::move(components)}};
  if (!templatePath.empty()) {
    if (!resources_.Exists(templatePath, ".json")) return Fail(where + "template " + templatePath + " not found");
    out["template"] = templatePath;  // which must carry the components above
  }
  if (!tag.empty()) out["tag"] = tag;
  if (collision) out["layer"] = physicsLayer;
  return true;
}

// Turns a map object into a template instance, or into an empty named object for a marker without
// a template. It settles the class first, then the position, then which template the class means.
bool Converter::ConvertObject(const json& object, const std::string& layerWhere, Vec2 layerOffset, json& out) {
  if (!object.is_object()) return Fail(layerWhere + "an object must be a JSON object");
  // Used only in messages, where it finds an object that has no name.
  const long long id = object.value("id", 0LL);
  const std::string tiledName = object.value("name", std::string());
  const std::string where =
      layerWhere + "object " + std::to_string(id) + (tiledName.empty() ? "" : " " + Quote(tiledName)) + ": ";
  if (object.contains("template")) return Fail(where + "Tiled object templates (.tx) are not supported; detach it");
  if (object.contains("polygon") || object.contains("polyline") || object.contains("text")) {
    return Fail(where + "polygons, polylines and texts are not supported; use a point, rectangle or tile");
  }
  double x = 0, y = 0, width = 0, height = 0, rotation = 0;
  if (!ReadNumber(object, "x", x) || !ReadNumber(object, "y", y) || !ReadNumber(object, "width", width) ||
      !ReadNumber(object, "height", height) || !ReadNumber(object, "rotation", rotation)) {
    return Fail(where + "x, y, width, height and rotation must be numbers");
  }

  // Class: the object's own, else its tile's.
  std::string cls = object.value("class", object.value("type", std::string()));
  uint32_t rawGid = 0;
  if (auto gid = object.find("gid"); gid != object.end()) {
    if (!ReadUint32(*gid, rawGid)) return Fail(where + "bad \"gid\"");
  }
  // The flags are removed for the lookup; rawGid keeps them for the scale further down.
  const uint32_t gid = rawGid & ~kFlipFlags;
  if (cls.empty() && gid != 0) {
    if (const Tileset* tileset = TilesetOf(gid)) {
      if (auto it = tileset->tileClasses.find(gid - tileset->firstGid); it != tileset->tileClasses.end()) cls = it->second;
    }
  }
  if (cls.empty()) return Fail(where + "has no class; set its Class to a template path or a class of " +
                               std::string(TiledMap::kClassTable) + ".json");

  // Where it stands: tile objects by their bottom centre, shapes by their centre, points as they are.
  double px = x, py = y;
  // Tiled anchors a tile object at its bottom left, so only x moves by half the width. In a map
  // 640 pixels high, a 64 wide tile at (100, 600) lands at (1.32, 0.4).
  if (gid != 0) {
    px = x + width / 2;
  } else if (width > 0 || height > 0) {
    px = x + width / 2;
    py = y + height / 2;
  }
  const float wx = static_cast<float>(px / TiledMap::kPixelsPerUnit) + layerOffset.x;
  // The layer offset already points up in world units, so it is added after the flip, not
  // subtracted.
  const float wy = static_cast<float>((mapHeightPixels_ - py) / TiledMap::kPixelsPerUnit) + layerOffset.y;
  json transform = {{"position", {wx, wy, 0}}};
  if (rotation != 0) transform["rotation"] = -rotation;  // Tiled turns clockwise
  if ((rawGid & (kFlipHorizontal | kFlipVertical)) != 0) {
    transform["scale"] = {(rawGid & kFlipHorizontal) != 0 ? -1 : 1, (rawGid & kFlipVertical) != 0 ? -1 : 1, 1};
  }

  std::map<std::string, json> properties;
  if (!ReadProperties(object, where, properties)) return false;

  std::string templatePath;
  std::string name = tiledName;
  // Markers are looked up first, so a class listed both as marker and as template is treated as a
  // marker. After that, a class containing '/' is taken as a template path, and anything else must
  // be in the table.
  const auto marker = markers_.find(cls);
  if (marker != markers_.end()) {
    ++marker->second.found;
    templatePath = marker->second.templatePath;
    if (!marker->second.name.empty()) name = marker->second.name;
    // Without a template there are no components whose fields the properties could set, so they
    // are refused rather than dropped silently.
    if (templatePath.empty()) {
      if (!properties.empty()) return Fail(where + "marker " + Quote(cls) + " takes no properties");
      out = json{{"name", !name.empty() ? name : cls}, {"transform", std::move(transform)}};
    }
  } else if (cls.find('/') != std::string::npos) {
    templatePath = cls;
  } else if (auto t = templates_.find(cls); t != templates_.end()) {
    templatePath = t->second;
  } else {
    return Fail(where + "unknown class " + Quote(cls) + " (not in " + std::string(TiledMap::kClassTable) +
                ".json, and not a template path)");
  }
  if (!templatePath.empty()) {
    // Checks paths from all sources alike: a marker's, the table's, and one written directly as
    // the class.
    if (!Resources::IsValidPath(templatePath) || !resources_.Exists(templatePath, ".json")) {
      return Fail(where + "class " + Quote(cls) + ": template " + templatePath + " not found");
    }
    json components = json::array();
    // `components` holds only the fields set on this object and stays empty when there are no
    // properties, in which case the key is left out.
    if (!PropertiesToComponents(properties, templatePath, where, components)) return false;
    out = json{{"template", templatePath}, {"transform", std::move(transform)}};
    if (!name.empty()) out["name"] = name;
    if (!components.empty()) out["components"] = std::move(components);
  }
  if (marker != markers_.end() && !marker->second.tag.empty()) out["tag"] = marker->second.tag;
  if (!object.value("visible", true)) out["active"] = false;
  return true;
}

// The component types on a template's root object, following root template instances.
bool Converter::RootComponentTypes(const std::string& templatePath, std::vector<std::string>& types) {
  std::string path = templatePath;
  for (int i = 0; i < kMaxTemplateLookups; ++i) {
    std::string loadError;
    auto document = resources_.LoadJson(path, &loadError);
    // Each document in the chain must load, even if the outer ones already list the wanted
    // component.
    if (!document || !document->is_object()) return Fail("template " + loadError);
    if (auto components = document->find("components"); components != document->end() && components->is_array()) {
      for (const json& c : *components) {
        // Types are collected from the outermost template inwards. A type listed at several levels
        // appears more than once, which the caller allows for.
        if (c.is_object() && c.contains("type") && c["type"].is_string()) types.push_back(c["type"].get<std::string>());
      }
    }
    auto inner = document->find("template");
    if (inner == document->end() || !inner->is_string()) return true;
    path = inner->get<std::string>();
  }
  return Fail("templates " + templatePath + " nest too deep");
}

// Turns an object's properties into component entries that set fields of the template's root.
// "Mover.speed" names its component directly; a bare "speed" is looked up in the fields of each
// root component. Values are passed on unchecked against the field's type.
bool Converter::PropertiesToComponents(const std::map<std::string, json>& properties, const std::string& templatePath,
                                       const std::string& where, json& components) {
  if (properties.empty()) return true;
  std::vector<std::string> types;
  if (!RootComponentTypes(templatePath, types)) return false;
  std::map<std::string, json> byType;
  for (const auto& [name, value] : properties) {
    std::string type, field = name;
    // Only the first dot separates type from field, so any further dots stay in the field name.
    if (const std::size_t dot = name.find('.'); dot != std::string::npos) {
      type = name.substr(0, dot);
      field = name.substr(dot + 1);
    } else {
      for (const auto& candidate : types) {
        const ComponentTypeInfo* info = ComponentRegistry::Instance().Find(candidate);
        // Types the registry does not know cannot be matched to a bare name and are passed over.
        if (info == nullptr || info->FindField(field) == nullptr) continue;
        // Two different components with the field make the name ambiguous. The comparison with
        // `candidate` lets a type that appears twice in the list through.
        if (!type.empty() && type != candidate) {
          return Fail(where + "property " + Quote(name) + " is a field of both " + type + " and " + candidate +
                      "; name it " + type + "." + field);
        }
        type = candidate;
      }
    }
    const ComponentTypeInfo* info = type.empty() ? nullptr : ComponentRegistry::Instance().Find(type);
    const bool onRoot = std::find(types.begin(), types.end(), type) != types.end();
    // Both forms of name meet here. A dotted one may name a component that is registered but not
    // on this template, hence the separate onRoot test.
    if (info == nullptr || !onRoot || info->FindField(field) == nullptr) {
      std::string list;
      for (const auto& t : types) list += (list.empty() ? "" : ", ") + t;
      return Fail(where + "property " + Quote(name) + " names no field of the components of " + templatePath + " (" +
                  (list.empty() ? std::string("none") : list) + ")");
    }
    // Properties of the same component share one entry. A new map slot is a null JSON value, which
    // is how the first property of a type is recognised.
    auto& entry = byType[type];
    if (entry.is_null()) entry = json{{"type", type}};
    entry[field] = value;
  }
  for (auto& [type, entry] : byType) components.push_back(std::move(entry));
  return true;
}

}  // namespace

// Converts an already parsed map. Structural errors come back through Run, while wrong-typed
// values read with value() arrive as exceptions; both end as null with `error` set.
std::shared_ptr<const nlohmann::json> TiledMap::ConvertMap(const nlohmann::json& map, Resources& resources,
                                                           std::string_view resourcePath, std::string& error) {
  Converter converter(resources, resourcePath);
  try {
    return converter.Run(map, error);
  } catch (const json::exception& e) {
    // value() of a key with the wrong JSON type (a number where Tiled writes a string).
    error = std::string(resourcePath) + std::string(kExtension) + ": a value has the wrong type (" + e.what() + ")";
    return nullptr;
  }
}

// Checks, reads and parses the map file, giving each kind of failure its own message.
// `resourcePath` comes without the extension.
std::shared_ptr<const nlohmann::json> TiledMap::LoadTemplate(Resources& resources, std::string_view resourcePath,
                                                             std::string& error) {
  const std::string file = std::string(resourcePath) + std::string(kExtension);
  if (!Resources::IsValidPath(resourcePath)) {
    error = "map path \"" + std::string(resourcePath) + "\" is not a valid resource path";
    return nullptr;
  }
  if (!resources.Exists(resourcePath, kExtension)) {
    error = file + ": not found";
    return nullptr;
  }
  const auto text = resources.LoadText(file);
  if (!text) {
    error = file + ": cannot be read";
    return nullptr;
  }
  // Bad text yields a discarded value instead of an exception, which matters because this call is
  // outside ConvertMap's try block. Valid JSON that is not an object is left for Run to refuse.
  const json map = json::parse(*text, nullptr, false);
  if (map.is_discarded()) {
    error = file + ": not JSON (save it as a Tiled JSON map)";
    return nullptr;
  }
  return ConvertMap(map, resources, resourcePath, error);
}


}  // namespace engine
