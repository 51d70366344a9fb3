/*
 * Turns the text of an input script into commands sorted by time. Load reads the whole file into
 * memory and passes it to Parse, which goes line by line, cutting tokens off the front of a
 * shrinking view and checking each command's arguments before storing it. The first bad line ends
 * the work: the caller gets nullopt and a message holding origin and line number, not a partial
 * script. Sorting comes last, so a script may list its commands in any order.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

// Splits off the next token (a "quoted string" or a run of non-spaces).
bool NextToken(std::string_view& rest, std::string& token) {
  // On success `rest` is left just behind the token, so repeated calls walk along the line. Quotes
  // have no escape character, and a closing quote ends the token even with no space after it: `"A
  // B"C` gives `A B`, then `C`.
  size_t i = rest.find_first_not_of(" \t");
  if (i == std::string_view::npos) {
    rest = {};
    return false;
  }
  rest.remove_prefix(i);
  if (rest.front() == '"') {
    size_t close = rest.find('"', 1);
    // An unclosed quote yields no token and leaves `token` as it was, so a required argument is
    // reported as missing.
    if (close == std::string_view::npos) return false;
    token = std::string(rest.substr(1, close - 1));
    rest.remove_prefix(close + 1);
    return true;
  }
  size_t end = rest.find_first_of(" \t");
  token = std::string(rest.substr(0, end));
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  return true;
}

// The whole token must be a number: from_chars stops at the first character it can't use, so
// "1.5s" parses 1.5 but fails the `end` test. It also ignores the locale, so the decimal sign is
// always a point.
bool ParseDouble(const std::string& text, double& out) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

std::string_view Trim(std::string_view s) {
  // '\r' counts as blank because Load reads in binary mode, where lines of a CRLF file keep it at
  // their end.
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string_view origin, std::string& error) {
  InputScript script;
  script.origin = std::string(origin);
  int lineNumber = 0;
  size_t start = 0;
  // `<=` allows a last pass at start == size, which substr accepts. For "a\n" (size 2) the second
  // pass starts at 2, sees an empty line and breaks; an empty text does the same on its first pass
  // and gives a script with no commands.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    auto fail = [&](const std::string& what) {
      // The lambda captures by reference, so the message carries the line number current at the
      // time of the call.
      error = std::string(origin) + ":" + std::to_string(lineNumber) + ": " + what;
      return std::nullopt;
    };
    // A '#' starts a comment unless it is inside the text of an expect.
    std::string_view content = Trim(line);
    if (content.empty() || content.front() == '#') {
      if (end == text.size()) break;
      continue;
    }
    std::string_view rest = content;
    std::string timeToken;
    std::string command;
    // The result needs no check: `content` is not blank here, and an unclosed quote leaves
    // timeToken empty, which ParseDouble rejects.
    NextToken(rest, timeToken);
    InputScriptCommand cmd;
    cmd.line = lineNumber;
    if (!ParseDouble(timeToken, cmd.time) || cmd.time < 0) return fail("time must be seconds >= 0, got \"" + timeToken + "\"");
    if (!NextToken(rest, command)) return fail("command missing after the time");
    auto needTarget = [&](const char* what) {
      // A quoted empty target ("") is refused just like a missing one.
      if (!NextToken(rest, cmd.target) || cmd.target.empty()) return false;
      (void)what;
      return true;
    };
    // Works on a copy so that `rest` stays untouched, and cuts it at '#' so a comment may follow
    // the arguments: `1 click A # go` passes. A '#' glued to a token, as in `A#b`, has already
    // been taken as part of that token.
    auto noMore = [&]() {
      std::string extra;
      std::string_view copy = rest;
      size_t hash = copy.find('#');
      if (hash != std::string_view::npos) copy = copy.substr(0, hash);
      return !NextToken(copy, extra);
    };
    if (command == "click" || command == "print") {
      cmd.kind = command == "click" ? InputScriptCommand::Kind::Click : InputScriptCommand::Kind::Print;
      if (!needTarget("path")) return fail(command + " needs a PATH");
      if (!noMore()) return fail("unexpected text after " + command + " PATH");
    } else if (command == "drag") {
      cmd.kind = InputScriptCommand::Kind::Drag;
      std::string dx, dy, seconds;
      double x = 0, y = 0;
      if (!needTarget("path") || !NextToken(rest, dx) || !NextToken(rest, dy) || !NextToken(rest, seconds)) {
        return fail("drag needs PATH DX DY SECONDS");
      }
      if (!ParseDouble(dx, x) || !ParseDouble(dy, y) || !ParseDouble(seconds, cmd.seconds) || cmd.seconds < 0) {
        return fail("drag needs numbers: DX DY SECONDS (>= 0)");
      }
      cmd.delta = {static_cast<float>(x), static_cast<float>(y)};
      if (!noMore()) return fail("unexpected text after drag SECONDS");
    } else if (command == "press" || command == "release") {
      cmd.kind = command == "press" ? InputScriptCommand::Kind::Press : InputScriptCommand::Kind::Release;
      // The names in the message are only examples; any non-empty button name is accepted at this
      // point.
      if (!needTarget("button")) return fail(command + " needs a BUTTON (Jump, Attack, Crouch, Hide)");
      if (!noMore()) return fail("unexpected text after " + command + " BUTTON");
    } else if (command == "key") {
      cmd.kind = InputScriptCommand::Kind::Key;
      if (!needTarget("key")) return fail("key needs a NAME (Escape, F11)");
      if (!noMore()) return fail("unexpected text after key NAME");
    } else if (command == "screenshot") {
      cmd.kind = InputScriptCommand::Kind::Screenshot;
      if (!needTarget("file")) return fail("screenshot needs a FILE.png");
      if (!noMore()) return fail("unexpected text after screenshot FILE");
    } else if (command == "expect") {
      cmd.kind = InputScriptCommand::Kind::Expect;
      if (!needTarget("path")) return fail("expect needs PATH and active, inactive or text=...");
      // The remainder is taken whole instead of token by token, so the expected text keeps its
      // spaces, quotes and '#': `text=Lives # 3` stores `Lives # 3`. For the same reason `active`
      // and `inactive` can't be followed by a comment.
      std::string_view what = Trim(rest);
      if (what == "active") {
        cmd.expectation = InputScriptCommand::Expectation::Active;
      } else if (what == "inactive") {
        cmd.expectation = InputScriptCommand::Expectation::Inactive;
      } else if (what.starts_with("text=")) {
        cmd.expectation = InputScriptCommand::Expectation::Text;
        cmd.text = std::string(what.substr(5));
      } else {
        return fail("expect needs active, inactive or text=..., got \"" + std::string(what) + "\"");
      }
    } else if (command == "quit") {
      cmd.kind = InputScriptCommand::Kind::Quit;
      if (!noMore()) return fail("unexpected text after quit");
    } else {
      return fail("unknown command \"" + command + "\"");
    }
    script.commands.push_back(std::move(cmd));
    if (end == text.size()) break;
  }
  // The sort must be stable: a press and a screenshot both at 2.0 have to run in the order they
  // were written. `line` was stored before sorting, so it still points into the file.
  std::stable_sort(script.commands.begin(), script.commands.end(),
                   [](const InputScriptCommand& a, const InputScriptCommand& b) { return a.time < b.time; });
  return script;
}

std::optional<InputScript> InputScript::Load(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file + ": cannot open the input script";
    return std::nullopt;
  }
  std::stringstream text;
  // An empty file inserts nothing and sets the stream's fail bit, but str() still returns an empty
  // string, which Parse accepts.
  text << in.rdbuf();
  return Parse(text.str(), file, error);
}

}  // namespace engine
