#pragma once

#include <string>
#include <string_view>

// Room and wardrobe item names are "<category>_<number>" ("wall_0", "top_3",
// "furniture_2"); the category is the text before the first underscore. Picture names of
// sheets follow the same shape ("cat_6", "furniture_1").
struct RoomItemName {
  // The text before the first "_" (the whole name when there is none).
  static std::string_view Category(std::string_view name);
  // The text after the first "_" ("" when there is none).
  static std::string_view Suffix(std::string_view name);
  // The suffix read as a decimal integer; 0 when it is not one (the rooms's rule for
  // numbers it cannot read).
  static int Number(std::string_view name);
  // Whether the suffix is a decimal integer at all.
  static bool HasNumber(std::string_view name);
  // `category` + "_" + `number`.
  static std::string Make(std::string_view category, int number);
  // A decimal integer of the whole text, else `fallback`.
  static int ParseInt(std::string_view text, int fallback);
  static bool StartsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }
  // Upper case of ASCII letters (types and item names compare in upper case).
  static std::string Upper(std::string_view text);
};
