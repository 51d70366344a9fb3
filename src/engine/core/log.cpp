/*
 * Sends each message to stderr and then to the registered listeners, holding one process-wide
 * mutex throughout. LogCapture is such a listener: it copies lines into its own vector under a
 * second mutex, which its queries take as well. The lock order is the log's mutex first, then the
 * capture's.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  bool echo = true;
  int nextId = 1;
  std::map<int, Log::Sink> sinks;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

std::string Log::Escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Plain char may be signed, so a UTF-8 byte such as 0xC3 would be negative and pass the < 0x20
    // test.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          out += "\\x";
          // High digit first: 0x1B gives 1 and then B, written as \x1B.
          out.push_back(kHex[byte >> 4]);
          out.push_back(kHex[byte & 0x0F]);
        } else {
          out.push_back(c);
        }
    }
  }
  return out;
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.echo) {
    std::fprintf(stderr, "[%s] %.*s\n", level == LogLevel::Info ? "info" : "error",
                 static_cast<int>(message.size()), message.data());
  }
  // Listeners run in id order, which is the order they were added. The mutex isn't recursive, so a
  // listener must not add or remove sinks either.
  for (auto& [id, sink] : state.sinks) sink(level, message);
}

void Log::SetEchoToConsole(bool echo) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.echo = echo;
}

int Log::AddSink(Sink sink) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  int id = state.nextId++;
  state.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.sinks.erase(id);
}

// The sink can fire from another thread as soon as it is added; mutex_ and lines_ are declared
// before sinkId_, so they already exist.
LogCapture::LogCapture()
    : sinkId_(Log::AddSink([this](LogLevel level, std::string_view text) {
        std::lock_guard lock(mutex_);
        lines_.push_back({level, std::string(text)});
      })) {}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId_); }

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }

// Counts matching lines, not occurrences; an empty text matches every line of the level.
int LogCapture::Count(LogLevel level, std::string_view text) const {
  std::lock_guard lock(mutex_);
  int count = 0;
  for (const Line& line : lines_) {
    if (line.level == level && line.text.find(text) != std::string::npos) ++count;
  }
  return count;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
