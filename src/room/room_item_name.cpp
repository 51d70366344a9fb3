/*
 * Splits names at the first underscore and reads or builds the number behind it. Number and
 * HasNumber share Suffix and ParseInt, so they agree on what counts as a number.
 */
#include "room/room_item_name.h"

#include <cctype>
#include <charconv>

std::string_view RoomItemName::Category(std::string_view name) {
  const std::size_t cut = name.find('_');
  return cut == std::string_view::npos ? name : name.substr(0, cut);
}

std::string_view RoomItemName::Suffix(std::string_view name) {
  const std::size_t cut = name.find('_');
  return cut == std::string_view::npos ? std::string_view{} : name.substr(cut + 1);
}

int RoomItemName::ParseInt(std::string_view text, int fallback) {
  int value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') return fallback;  // decimal digits, optional minus only
  // Requiring `end` to reach the last character rejects trailing text: "3a" gives the fallback, as
  // do empty text and an overflowing number.
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last) return fallback;
  return value;
}

int RoomItemName::Number(std::string_view name) { return ParseInt(Suffix(name), 0); }

bool RoomItemName::HasNumber(std::string_view name) {
  constexpr int kSentinel = -1;
  const std::string_view suffix = Suffix(name);
  // A parsed −1 may be the fallback or a real number, so the text itself is compared.
  return ParseInt(suffix, kSentinel) != kSentinel || suffix == "-1";
}

std::string RoomItemName::Make(std::string_view category, int number) {
  return std::string(category) + "_" + std::to_string(number);
}

std::string RoomItemName::Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}
