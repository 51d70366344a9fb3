// Reads the text definition of one sound (see docs/synth-format.md) into a Song.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "song.h"

namespace synth {

class Parser {
 public:
  // Throws ParseError naming the offending line.
  static Song Parse(const std::string& text);

 private:
  struct Line {
    int number = 0;
    std::vector<std::string> tokens;
  };
  struct Block {
    int line = 0;
    std::string name;
    std::vector<Line> body;
  };
  struct Cursor {
    double position = 0;
    double length = 1;  // default note length in beats
    double velocity = 1;
    int instrument = -1;
  };

  explicit Parser(Song& song) : song_(song) {}
  void ParseTop(const std::vector<Line>& lines);
  void ParseDirective(const Line& line);
  void ParseInstrument(const Block& block);
  // Lays the notes of a body out from cursor.position; returns the end beat.
  double Expand(const std::vector<Line>& body, double start, double transpose, double velocity,
                int instrument, int depth);
  int FindInstrument(const std::string& name) const;

  Song& song_;
  std::map<std::string, Block> patterns_;
  std::vector<Block> tracks_;
};

}  // namespace synth
