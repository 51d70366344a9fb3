#include "data/play_data_json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "data/play_data_fields.h"

namespace {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;
namespace fields = play_data_fields;
using fields::Wire;

// The magnitude from which a double no longer rounds to a finite float: halfway between
// the largest float (2^128 - 2^104) and 2^128, where ties go to infinity. The shortest
// decimal of the largest float, 3.4028235e38 as the writer puts it, reads back as a
// double slightly above that float but below this limit.
constexpr double kFloatRoundingLimit = 0x1.ffffffp+127;  // 2^128 - 2^103

// ---- writing ---------------------------------------------------------------------

std::string TextOf(const NullableString& text) { return text.value_or(""); }

// A float as the decimal a reader expects (0.1f becomes 0.1, not 0.100000001490116).
// JSON has no NaN or infinity, so those become 0.
double NumberOf(float value) {
  if (!std::isfinite(value)) return 0.0;
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  double shortest = value;
  std::from_chars(buffer, written.ptr, shortest);
  return shortest;
}

template <class E>
std::int32_t NumberOf(E value) {
  return static_cast<std::int32_t>(value);
}

template <class Record>
ojson ObjectOf(const Record& record);

template <class T>
ojson ListOf(const RecordList<T>& list) {
  ojson array = ojson::array();
  if (!list) return array;
  for (const auto& record : *list) {
    // A null entry has no JSON form; it carries nothing worth keeping.
    if (record) array.push_back(ObjectOf(*record));
  }
  return array;
}

ojson ListOf(const StringList& list) {
  ojson array = ojson::array();
  if (list) {
    for (const std::string& name : *list) array.push_back(name);
  }
  return array;
}

template <class Record>
ojson ObjectOf(const Record& record) {
  ojson out = ojson::object();
  fields::ForEachField<Record>([&](const auto& field) {
    if (field.Has(fields::kNotInJson)) return;
    const auto& value = record.*field.member;
    ojson& slot = out[std::string(field.name)];
    constexpr Wire wire = fields::kWireOf<decltype(field)>;
    if constexpr (wire == Wire::String) {
      slot = TextOf(value);
    } else if constexpr (wire == Wire::Int32 || wire == Wire::Int64) {
      // Derived fields are written as 0: the load derives them from the rest.
      slot = field.Has(fields::kWrittenAsZero) ? 0 : value;
    } else if constexpr (wire == Wire::Boolean) {
      slot = field.Has(fields::kWrittenAsZero) ? false : value;
    } else if constexpr (wire == Wire::Single) {
      slot = NumberOf(field.Has(fields::kWrittenAsZero) ? 0.0f : value);
    } else if constexpr (wire == Wire::Enum) {
      slot = field.Has(fields::kWrittenAsZero) ? 0 : NumberOf(value);
    } else if constexpr (wire == Wire::Records || wire == Wire::Strings) {
      slot = ListOf(value);
    }
  });
  return out;
}

// ---- reading ---------------------------------------------------------------------

// Thrown inside the reader only; the public functions turn it into an error text.
struct ReadError {
  std::string message;
};

// Where a value sits, for error texts ("myCatInfoList[2].price"). Paths are built only
// when an error is reported, so reading stays linear in the input.
struct Location {
  std::string_view list;  // empty at the top level
  std::size_t index = 0;

  std::string Describe(std::string_view key) const {
    if (list.empty()) return std::string(key);
    std::string path = std::string(list) + "[" + std::to_string(index) + "]";
    if (!key.empty()) path += "." + std::string(key);
    return path;
  }
};

const Location kTop{};

[[noreturn]] void Fail(const Location& at, std::string_view key, std::string_view problem,
                       const json& value) {
  throw ReadError{"\"" + at.Describe(key) + "\": " + std::string(problem) + ", got " +
                  value.type_name()};
}

// A missing key and a JSON null both leave the field as it is.
const json* Find(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return nullptr;
  return &*found;
}

void Read(const json& object, const char* key, const Location& at, NullableString& out) {
  const json* value = Find(object, key);
  if (!value) return;
  if (!value->is_string()) Fail(at, key, "expected a string", *value);
  out = value->get_ref<const std::string&>();
}

void Read(const json& object, const char* key, const Location& at, bool& out) {
  const json* value = Find(object, key);
  if (!value) return;
  if (!value->is_boolean()) Fail(at, key, "expected true or false", *value);
  out = value->get<bool>();
}

template <class Int>
Int IntegerOf(const json& value, const char* key, const Location& at) {
  constexpr auto kMin = std::numeric_limits<Int>::min();
  constexpr auto kMax = std::numeric_limits<Int>::max();
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(kMax)) Fail(at, key, "integer out of range", value);
    return static_cast<Int>(number);
  }
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number < kMin || number > kMax) Fail(at, key, "integer out of range", value);
    return static_cast<Int>(number);
  }
  Fail(at, key, "expected an integer", value);
}

void Read(const json& object, const char* key, const Location& at, int& out) {
  if (const json* value = Find(object, key)) out = IntegerOf<int>(*value, key, at);
}

void Read(const json& object, const char* key, const Location& at, std::int64_t& out) {
  if (const json* value = Find(object, key)) out = IntegerOf<std::int64_t>(*value, key, at);
}

void Read(const json& object, const char* key, const Location& at, float& out) {
  const json* value = Find(object, key);
  if (!value) return;
  if (!value->is_number()) Fail(at, key, "expected a number", *value);
  const double number = value->get<double>();
  if (!(std::fabs(number) < kFloatRoundingLimit)) Fail(at, key, "number out of range", *value);
  // Between the largest float and the limit, rounding to nearest gives the largest float
  // (a plain conversion of a double beyond the float range is undefined).
  constexpr float kLargest = std::numeric_limits<float>::max();
  if (number > kLargest) {
    out = kLargest;
  } else if (number < -kLargest) {
    out = -kLargest;
  } else {
    out = static_cast<float>(number);
  }
}

bool IsMember(Define::Asset asset) {
  switch (asset) {
    case Define::Asset::NONE:
    case Define::Asset::DIAMOND:
    case Define::Asset::EMERALD:
      return true;
  }
  return false;
}

bool IsMember(Define::Language language) {
  switch (language) {
    case Define::Language::EN:
    case Define::Language::KR:
    case Define::Language::JP:
    case Define::Language::TC:
    case Define::Language::SC:
      return true;
  }
  return false;
}

// Enumerations accept only their members' numbers: an unknown language or currency
// would otherwise travel on into lookups that cannot answer it.
template <class E>
void ReadEnum(const json& object, const char* key, const Location& at, E& out) {
  const json* value = Find(object, key);
  if (!value) return;
  const E candidate = static_cast<E>(IntegerOf<std::int32_t>(*value, key, at));
  if (!IsMember(candidate)) Fail(at, key, "not a known value", *value);
  out = candidate;
}

template <class Record>
void ReadObject(const json& in, const Location& at, Record& out);

template <class T>
void ReadList(const json& object, const char* key, RecordList<T>& out) {
  const json* value = Find(object, key);
  if (!value) return;
  if (!value->is_array()) Fail(kTop, key, "expected an array", *value);
  auto list = MakeRecordList<T>();
  list->reserve(value->size());
  for (std::size_t i = 0; i < value->size(); ++i) {
    const json& element = (*value)[i];
    if (element.is_null()) continue;
    const Location at{key, i};
    if (!element.is_object()) Fail(at, "", "expected an object", element);
    auto record = std::make_shared<T>();
    ReadObject(element, at, *record);
    list->push_back(std::move(record));
  }
  out = std::move(list);
}

void ReadList(const json& object, const char* key, StringList& out) {
  const json* value = Find(object, key);
  if (!value) return;
  if (!value->is_array()) Fail(kTop, key, "expected an array", *value);
  auto list = std::make_shared<std::vector<std::string>>();
  list->reserve(value->size());
  for (std::size_t i = 0; i < value->size(); ++i) {
    const json& element = (*value)[i];
    if (element.is_null()) continue;
    if (!element.is_string()) Fail(Location{key, i}, "", "expected a string", element);
    list->push_back(element.get_ref<const std::string&>());
  }
  out = std::move(list);
}

template <class Record>
void ReadObject(const json& in, const Location& at, Record& out) {
  fields::ForEachField<Record>([&](const auto& field) {
    if (field.Has(fields::kNotInJson)) return;
    const char* key = field.name.data();  // the tables' names are literals
    auto& value = out.*field.member;
    constexpr Wire wire = fields::kWireOf<decltype(field)>;
    if constexpr (wire == Wire::Enum) {
      ReadEnum(in, key, at, value);
    } else if constexpr (wire == Wire::Records || wire == Wire::Strings) {
      ReadList(in, key, value);
    } else if constexpr (wire != Wire::Date) {
      Read(in, key, at, value);
    }
  });
}

PlayInfo::PlayData ReadPlayData(const json& in) {
  PlayInfo::PlayData data;
  ReadObject(in, kTop, data);
  return data;
}

PlayDataJsonResult Failure(std::string message) { return {nullptr, std::move(message)}; }

}  // namespace

ojson PlayDataToJsonValue(const PlayInfo::PlayData& data) { return ObjectOf(data); }

std::string PlayDataToJson(const PlayInfo::PlayData& data) {
  // Names from an old save may hold stray bytes; replacing them beats refusing the save.
  return PlayDataToJsonValue(data).dump(-1, ' ', false, ojson::error_handler_t::replace);
}

PlayDataJsonResult PlayDataFromJsonValue(const json& value) {
  if (!value.is_object()) {
    return Failure(std::string("play data: expected a JSON object, got ") + value.type_name());
  }
  try {
    return {std::make_shared<PlayInfo::PlayData>(ReadPlayData(value)), {}};
  } catch (const ReadError& error) {
    return Failure("play data: " + error.message);
  } catch (const std::exception& error) {
    return Failure(std::string("play data: ") + error.what());
  }
}

PlayDataJsonResult PlayDataFromJson(std::string_view text) {
  json value;
  try {
    value = json::parse(text.begin(), text.end());
  } catch (const json::exception& error) {
    return Failure(std::string("play data: broken JSON: ") + error.what());
  } catch (const std::exception& error) {
    return Failure(std::string("play data: ") + error.what());
  }
  return PlayDataFromJsonValue(value);
}
