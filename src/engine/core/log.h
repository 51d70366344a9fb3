#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

// The engine's log. The game writes its fixed texts here ("Data Save Complete...",
// "Not exist goal info"); tests capture them with LogCapture. Safe to call from any
// thread: cloud completions log from their worker.
class Log {
 public:
  static void Info(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // `text` made safe to put inside a log line: control characters and DEL become \n, \r,
  // \t or \xHH and a backslash becomes \\, so an id or a path from outside can neither
  // break a line nor forge one. Every other byte (UTF-8 included) stays.
  static std::string Escaped(std::string_view text);

  // Lines go to stderr as "[info] …" / "[error] …" unless turned off (tests turn it off).
  static void SetEchoToConsole(bool echo);

  using Sink = std::function<void(LogLevel, std::string_view)>;
  // Adds a listener; returns an id for RemoveSink. Listeners run under the log's lock,
  // so they must not log themselves.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

// Collects every line logged while it lives. For tests and tools.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const;
  // True when some line of that level contains `text`.
  bool Contains(LogLevel level, std::string_view text) const;
  int Count(LogLevel level, std::string_view text) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
  int sinkId_;
};

}  // namespace engine
