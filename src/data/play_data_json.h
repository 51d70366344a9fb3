#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "data/play_info.h"

// The JSON form of the save record, as the cloud copy stores it: one object with the
// record's keys in declared order. Null strings are written as "", null lists as [],
// enumerations as their numbers; lastAdDisplayTime is not written.

// Either a record or, when the input could not be read, a message saying why.
struct PlayDataJsonResult {
  std::shared_ptr<PlayInfo::PlayData> data;  // null on failure
  std::string error;                         // empty on success
};

// Keys keep the record's order, hence ordered_json (it converts to nlohmann::json).
nlohmann::ordered_json PlayDataToJsonValue(const PlayInfo::PlayData& data);
// Compact text; strings that are not valid UTF-8 have the bad bytes replaced.
std::string PlayDataToJson(const PlayInfo::PlayData& data);

// Reading accepts the same form: unknown keys ("registDate") are ignored, missing keys
// and JSON nulls leave the field's default (null strings and lists, 0, false).
// A value of the wrong type, a number out of its field's range or a document that is
// not an object gives an error naming the key, and no record. Never throws.
PlayDataJsonResult PlayDataFromJsonValue(const nlohmann::json& value);
// As above from text; broken JSON gives an error with the parser's position.
PlayDataJsonResult PlayDataFromJson(std::string_view text);
