/*
 * Turns the text of a sound definition into a Song in two stages. Parse cuts the text into
 * numbered lines of words, and ParseTop carries out directives and instrument blocks at once,
 * writing into the shared song_, while patterns and tracks are only stored. When the last line has
 * been read, Expand lays out the notes of each track and calls itself for the patterns it meets. A
 * track may therefore use instruments and patterns that are defined below it. A bad definition
 * ends in a ParseError with a line number, and the half-built Song is dropped.
 */
#include "parser.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "parse_error.h"

namespace synth {
namespace {

// Slack for the bar-line and loop checks: lengths such as triplets are not exact in binary, so
// their sums can miss a whole beat by a tiny amount.
constexpr double kEpsilon = 1e-6;
// Tracks expand at depth 0 and a pattern call at depth 16 throws, so a pattern that calls itself
// ends in an error instead of using up the stack.
constexpr int kMaxDepth = 16;

double Number(const std::string& text, int line, const char* what) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be a number: ptr != end refuses "12x", and isfinite refuses "inf" and
  // "nan", which from_chars would accept.
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
    throw ParseError(line, std::string("expected a number for ") + what + ", got '" + text + "'");
  }
  return value;
}

double Arg(const std::vector<std::string>& tokens, std::size_t index, int line, const char* what) {
  if (index >= tokens.size()) {
    throw ParseError(line, std::string("missing ") + what + " after '" + tokens[0] + "'");
  }
  return Number(tokens[index], line, what);
}

// min and max count the values after the head word, hence the + 1 on both sides of the test.
void ExpectCount(const std::vector<std::string>& tokens, std::size_t min, std::size_t max, int line) {
  if (tokens.size() < min + 1 || tokens.size() > max + 1) {
    throw ParseError(line, "'" + tokens[0] + "' takes " + std::to_string(min) +
                               (min == max ? "" : " to " + std::to_string(max)) + " value(s)");
  }
}

// "C4" -> 60, "A4" -> 69, "F#3", "Bb5"; false when the text is no note name.
bool NotePitch(const std::string& text, double& pitch) {
  // Counted from C, where the octave number changes, though the table is indexed from A; that is
  // why A and B hold 9 and 11.
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') return false;
  int semitone = kSemitone[text[0] - 'A'];
  std::size_t i = 1;
  while (i < text.size() && (text[i] == '#' || text[i] == 'b')) {
    semitone += text[i] == '#' ? 1 : -1;
    ++i;
  }
  int octave = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data() + i, end, octave);
  if (ec != std::errc() || ptr != end || i == text.size()) return false;
  // C4 gives 12 * 5 + 0 = 60 and Bb5 gives 12 * 6 + 11 - 1 = 82. An accidental may cross the
  // octave, so Cb4 is 59. On failure pitch is left untouched, and Expand then tries the text as an
  // instrument name.
  pitch = 12.0 * (octave + 1) + semitone;
  return true;
}

// Needs a digit or a dot after the 'v', so "v0.8" and "v.5" are velocities while "violin" can
// still name an instrument.
bool IsVelocity(const std::string& text) {
  return text.size() > 1 && text[0] == 'v' && (std::isdigit(static_cast<unsigned char>(text[1])) || text[1] == '.');
}

bool IsName(const std::string& text) {
  if (text.empty() || !std::islower(static_cast<unsigned char>(text[0]))) return false;
  for (char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  // Refuses the words Expand reads as something else: "r" is a rest and "v1" a velocity. The
  // lower-case first letter keeps names apart from notes, which start with A to G.
  return text != "r" && !IsVelocity(text);
}

// "4" quarter, "8." dotted eighth, "8t" eighth triplet, "2+8" sums; result in beats.
double Length(const std::string& text, int line) {
  double total = 0;
  std::stringstream parts(text);
  std::string part;
  while (std::getline(parts, part, '+')) {
    std::size_t i = 0;
    while (i < part.size() && std::isdigit(static_cast<unsigned char>(part[i]))) ++i;
    // Also catches an empty part, as in "4++8".
    if (i == 0) throw ParseError(line, "bad length '" + text + "'");
    int denominator = 0;
    const auto [ptr, ec] = std::from_chars(part.data(), part.data() + i, denominator);
    // Zero is refused before it can divide, and a digit run too long for an int fails in
    // from_chars.
    if (ec != std::errc() || ptr != part.data() + i || denominator <= 0 || denominator > 1024) {
      throw ParseError(line, "bad length '" + text + "'");
    }
    // A beat is a quarter note, so "4" is 1 beat and "2+8" is 2 + 0.5 = 2.5.
    double beats = 4.0 / denominator;
    double add = beats;
    for (; i < part.size(); ++i) {
      if (part[i] == '.') {
        // Each dot adds half of what was added before: "4.." is 1 + 0.5 + 0.25 = 1.75 beats.
        add /= 2;
        beats += add;
      } else if (part[i] == 't') {
        beats *= 2.0 / 3.0;
        // A dot after the 't' must halve the triplet length, not the plain one: "4t." is 2/3 + 1/3
        // = 1 beat.
        add = beats;
      } else {
        throw ParseError(line, "bad length '" + text + "'");
      }
    }
    total += beats;
  }
  if (total <= 0) throw ParseError(line, "bad length '" + text + "'");
  return total;
}

}  // namespace

Song Parser::Parse(const std::string& text) {
  Song song;
  std::vector<Line> lines;
  std::stringstream input(text);
  std::string raw;
  int number = 0;
  while (std::getline(input, raw)) {
    // Blank and comment lines count too, so that error messages match the file.
    ++number;
    Line line{number, {}};
    std::stringstream words(raw);
    std::string word;
    // '#' starts a comment only at the start of a word, so F#4 stays a note.
    while (words >> word && word[0] != '#') line.tokens.push_back(word);
    // Only lines with at least one word are kept, which lets the later code read tokens[0] without
    // a test.
    if (!line.tokens.empty()) lines.push_back(std::move(line));
  }
  Parser parser(song);
  parser.ParseTop(lines);
  return song;
}

void Parser::ParseTop(const std::vector<Line>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    const std::string& head = line.tokens[0];
    if (head != "instrument" && head != "pattern" && head != "track") {
      ParseDirective(line);
      continue;
    }
    Block block;
    block.line = line.number;
    if (head == "track") {
      ExpectCount(line.tokens, 0, 1, line.number);
    } else {
      ExpectCount(line.tokens, 1, 1, line.number);
    }
    // Only a track may lack a name; it then has no default instrument and must choose one with
    // =name before its first pitched note.
    if (line.tokens.size() > 1) block.name = line.tokens[1];
    bool closed = false;
    // Moves the outer loop's own index, so reading goes on after the 'end'. Blocks do not nest:
    // the first 'end' closes the block.
    for (++i; i < lines.size(); ++i) {
      if (lines[i].tokens[0] == "end") {
        closed = true;
        break;
      }
      block.body.push_back(lines[i]);
    }
    if (!closed) throw ParseError(line.number, "'" + head + "' has no matching 'end'");
    if (head == "instrument") {
      ParseInstrument(block);
    } else if (head == "pattern") {
      // emplace keeps the first entry and reports false when the name is already taken.
      if (!patterns_.emplace(block.name, block).second) {
        throw ParseError(line.number, "pattern '" + block.name + "' is defined twice");
      }
    } else {
      tracks_.push_back(block);
    }
  }
  if (tracks_.empty()) throw ParseError(lines.empty() ? 1 : lines.back().number, "no track");

  std::vector<std::pair<int, double>> ends;
  double longest = 0;
  for (const Block& track : tracks_) {
    int instrument = -1;
    if (!track.name.empty()) {
      instrument = FindInstrument(track.name);
      if (instrument < 0) throw ParseError(track.line, "unknown instrument '" + track.name + "'");
    }
    // Each track starts at beat 0 with no transpose and full velocity, so the tracks sound
    // together and the longest one gives the length.
    const double end = Expand(track.body, 0, 0, 1, instrument, 0);
    ends.emplace_back(track.line, end);
    longest = std::max(longest, end);
  }
  // A length given by directive wins over the measured one, and may cut a loop check short or long
  // of the tracks below.
  if (song_.length <= 0) song_.length = longest;
  if (song_.loop) {
    // A loop must be seamless: every track has to end exactly at the loop point.
    for (auto [line, end] : ends) {
      if (std::abs(end - song_.length) > kEpsilon) {
        std::ostringstream message;
        message << "track is " << end << " beats long but the loop is " << song_.length << " beats";
        throw ParseError(line, message.str());
      }
    }
  }
  // A track of nothing but rests has a length yet no notes, and is refused here.
  if (song_.notes.empty() || song_.length <= 0) throw ParseError(tracks_.front().line, "the sound has no notes");
}

// Repeating a directive overwrites the earlier value. Its place among the blocks does not matter,
// because notes are laid out only after the last line has been read.
void Parser::ParseDirective(const Line& line) {
  const auto& t = line.tokens;
  const int n = line.number;
  const std::string& head = t[0];
  if (head == "tempo") {
    ExpectCount(t, 1, 1, n);
    song_.tempo = Arg(t, 1, n, "tempo");
    if (song_.tempo <= 0) throw ParseError(n, "tempo must be positive");
  } else if (head == "channels") {
    ExpectCount(t, 1, 1, n);
    song_.channels = static_cast<int>(Arg(t, 1, n, "channels"));
    if (song_.channels != 1 && song_.channels != 2) throw ParseError(n, "channels must be 1 or 2");
  } else if (head == "rate") {
    ExpectCount(t, 1, 1, n);
    song_.sampleRate = static_cast<int>(Arg(t, 1, n, "rate"));
    if (song_.sampleRate < 8000 || song_.sampleRate > 192000) throw ParseError(n, "rate out of range");
  } else if (head == "peak") {
    ExpectCount(t, 1, 1, n);
    song_.peakDb = Arg(t, 1, n, "peak");
    // 0 dB is amplitude 1, the top of the sample range.
    if (song_.peakDb > 0) throw ParseError(n, "peak must be at most 0 dB");
  } else if (head == "rms") {
    ExpectCount(t, 1, 1, n);
    song_.rmsDb = Arg(t, 1, n, "rms");
  } else if (head == "loop") {
    ExpectCount(t, 0, 0, n);
    song_.loop = true;
  } else if (head == "length") {
    ExpectCount(t, 1, 1, n);
    song_.length = Arg(t, 1, n, "length");
    if (song_.length <= 0) throw ParseError(n, "length must be positive");
  } else if (head == "bar") {
    ExpectCount(t, 1, 1, n);
    song_.bar = Arg(t, 1, n, "bar");
    if (song_.bar <= 0) throw ParseError(n, "bar must be positive");
  } else if (head == "seed") {
    ExpectCount(t, 1, 1, n);
    song_.seed = static_cast<std::uint32_t>(Arg(t, 1, n, "seed"));
  } else {
    throw ParseError(n, "unknown directive '" + head + "'");
  }
}

// Fills a local Instrument and appends it only when the whole block has passed, so
// song_.instruments holds finished entries.
void Parser::ParseInstrument(const Block& block) {
  Instrument instrument;
  instrument.name = block.name;
  instrument.line = block.line;
  if (!IsName(block.name)) {
    throw ParseError(block.line, "instrument name '" + block.name +
                                     "' must start with a lower-case letter (and not be 'r' or v<number>)");
  }
  // FindInstrument returns the first match, so a second instrument of the same name could not be
  // reached.
  if (FindInstrument(block.name) >= 0) {
    throw ParseError(block.line, "instrument '" + block.name + "' is defined twice");
  }
  for (const Line& line : block.body) {
    const auto& t = line.tokens;
    const int n = line.number;
    const std::string& head = t[0];
    if (head == "osc") {
      if (t.size() < 2) throw ParseError(n, "'osc' needs a wave: sine, square, triangle, saw or noise");
      Oscillator osc;
      const std::string& wave = t[1];
      if (wave == "sine") osc.wave = Wave::Sine;
      else if (wave == "square") osc.wave = Wave::Square;
      else if (wave == "triangle") osc.wave = Wave::Triangle;
      else if (wave == "saw") osc.wave = Wave::Saw;
      else if (wave == "noise") osc.wave = Wave::Noise;
      else throw ParseError(n, "unknown wave '" + wave + "'");
      for (std::size_t i = 2; i < t.size(); ++i) {
        const auto eq = t[i].find('=');
        if (eq == std::string::npos) throw ParseError(n, "expected key=value, got '" + t[i] + "'");
        const std::string key = t[i].substr(0, eq);
        // An empty value, as in "duty=", is refused by Number, with the key named in the message.
        const double value = Number(t[i].substr(eq + 1), n, key.c_str());
        if (key == "duty") osc.duty = value;
        else if (key == "level") osc.level = value;
        else if (key == "semi") osc.semi = value;
        else if (key == "cents") osc.cents = value;
        else if (key == "decay") osc.decay = value;
        else if (key == "fm") osc.fm = value;
        else if (key == "fmratio") osc.fmRatio = value;
        else if (key == "fmdecay") osc.fmDecay = value;
        else throw ParseError(n, "unknown oscillator setting '" + key + "'");
      }
      // Checked after the loop, so the settings can come in any order.
      if (osc.duty <= 0 || osc.duty >= 1) throw ParseError(n, "duty must be between 0 and 1");
      if (osc.decay < 0 || osc.fmDecay < 0) throw ParseError(n, "decay must not be negative");
      instrument.oscillators.push_back(osc);
    } else if (head == "adsr") {
      ExpectCount(t, 4, 4, n);
      instrument.attack = Arg(t, 1, n, "attack");
      instrument.decay = Arg(t, 2, n, "decay");
      instrument.sustain = Arg(t, 3, n, "sustain");
      instrument.release = Arg(t, 4, n, "release");
      if (instrument.attack < 0 || instrument.decay < 0 || instrument.release < 0 ||
          instrument.sustain < 0 || instrument.sustain > 1) {
        throw ParseError(n, "adsr times must not be negative and sustain must be 0..1");
      }
    } else if (head == "gate") {
      ExpectCount(t, 1, 1, n);
      instrument.gate = Arg(t, 1, n, "gate");
      if (instrument.gate <= 0) throw ParseError(n, "gate must be positive");
    } else if (head == "vibrato") {
      ExpectCount(t, 2, 3, n);
      instrument.vibratoRate = Arg(t, 1, n, "vibrato rate");
      instrument.vibratoDepth = Arg(t, 2, n, "vibrato depth");
      if (t.size() > 3) instrument.vibratoDelay = Arg(t, 3, n, "vibrato delay");
    } else if (head == "slide") {
      ExpectCount(t, 2, 2, n);
      instrument.slideSemis = Arg(t, 1, n, "slide semitones");
      instrument.slideTime = Arg(t, 2, n, "slide time");
      if (instrument.slideTime <= 0) throw ParseError(n, "slide time must be positive");
    } else if (head == "lowpass") {
      if (t.size() != 2 && t.size() != 4) throw ParseError(n, "'lowpass' takes 1 or 3 values");
      instrument.cutoffStart = Arg(t, 1, n, "cutoff");
      // With a single value the end equals the start: "lowpass 800" holds 800, while "lowpass 800
      // 200 0.5" also sets an end and a sweep time.
      instrument.cutoffEnd = instrument.cutoffStart;
      if (t.size() == 4) {
        instrument.cutoffEnd = Arg(t, 2, n, "end cutoff");
        instrument.cutoffTime = Arg(t, 3, n, "sweep time");
      }
      if (instrument.cutoffStart <= 0 || instrument.cutoffEnd <= 0) throw ParseError(n, "cutoff must be positive");
    } else if (head == "resonance") {
      ExpectCount(t, 1, 1, n);
      instrument.resonance = Arg(t, 1, n, "resonance");
      if (instrument.resonance < 0.1) throw ParseError(n, "resonance must be at least 0.1");
    } else if (head == "highpass") {
      ExpectCount(t, 1, 1, n);
      instrument.highpass = Arg(t, 1, n, "highpass");
    } else if (head == "echo") {
      ExpectCount(t, 3, 3, n);
      instrument.echoDelay = Arg(t, 1, n, "echo delay");
      instrument.echoFeedback = Arg(t, 2, n, "echo feedback");
      instrument.echoMix = Arg(t, 3, n, "echo mix");
      // The renderer divides by the logarithm of the feedback to size the echo tail. At 1 that
      // would be zero; below 0.95 the tail stays within 181 repeats.
      if (instrument.echoDelay <= 0 || instrument.echoFeedback < 0 || instrument.echoFeedback >= 0.95) {
        throw ParseError(n, "echo needs a positive delay and feedback below 0.95");
      }
    } else if (head == "volume") {
      ExpectCount(t, 1, 1, n);
      instrument.volume = Arg(t, 1, n, "volume");
    } else if (head == "pan") {
      ExpectCount(t, 1, 1, n);
      instrument.pan = Arg(t, 1, n, "pan");
      if (instrument.pan < -1 || instrument.pan > 1) throw ParseError(n, "pan must be -1..1");
    } else if (head == "note") {
      ExpectCount(t, 1, 1, n);
      // Writes straight into hitNote, the pitch played when a track names this instrument in place
      // of a note.
      if (!NotePitch(t[1], instrument.hitNote)) throw ParseError(n, "bad note '" + t[1] + "'");
    } else {
      throw ParseError(n, "unknown instrument setting '" + head + "'");
    }
  }
  // An instrument without an 'osc' line still sounds, through one oscillator with default
  // settings.
  if (instrument.oscillators.empty()) instrument.oscillators.push_back(Oscillator{});
  song_.instruments.push_back(instrument);
}

// The index stays valid for the whole parse because instruments are only appended; notes and
// cursors store it instead of a pointer. -1 means not found.
int Parser::FindInstrument(const std::string& name) const {
  for (std::size_t i = 0; i < song_.instruments.size(); ++i) {
    if (song_.instruments[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Works on its own cursor, so a change of velocity, instrument or length inside a pattern ends
// with that pattern and only the end beat goes back to the caller. The default length also starts
// afresh at 1 beat in each body.
double Parser::Expand(const std::vector<Line>& body, double start, double transpose, double velocity,
                      int instrument, int depth) {
  Cursor cursor;
  cursor.position = start;
  cursor.velocity = velocity;
  cursor.instrument = instrument;
  // The event a following length token belongs to (lengths come after notes).
  bool pending = false;
  // Tells the first length after a note from a second one. In "C4 8 4" the 8 sizes C4, then the 4
  // closes C4 at half a beat and sets 1 beat for what follows.
  bool pendingSized = false;
  std::size_t pendingFirst = 0;
  // Settles the open event: all notes from pendingFirst on get the current length, and the
  // position moves once, so a chord advances like a single note. A rest added no notes, so only
  // the position moves.
  auto commit = [&] {
    if (!pending) return;
    for (std::size_t i = pendingFirst; i < song_.notes.size(); ++i) song_.notes[i].length = cursor.length;
    cursor.position += cursor.length;
    pending = false;
  };
  for (const Line& line : body) {
    const int n = line.number;
    for (const std::string& token : line.tokens) {
      if (std::isdigit(static_cast<unsigned char>(token[0]))) {
        const double length = Length(token, n);
        if (pending && !pendingSized) {
          pendingSized = true;
        } else {
          commit();
        }
        cursor.length = length;
        continue;
      }
      // Any token but a length closes the open event first. The bar check, the pattern call and
      // the next note all need the position after it.
      commit();
      if (token == "|") {
        // Measured from the start of this body, so a pattern's bar lines hold wherever it is
        // called. With a bar of 4, a line at beat 6 is 1.5 bars in and throws.
        const double offset = cursor.position - start;
        const double bars = offset / song_.bar;
        if (std::abs(bars - std::round(bars)) > kEpsilon) {
          std::ostringstream message;
          message << "bar line at beat " << offset << " is not on a bar of " << song_.bar << " beats";
          throw ParseError(n, message.str());
        }
      } else if (token[0] == '@') {
        std::string name = token.substr(1);
        double shift = 0;
        int repeat = 1;
        // Splits the name from its modifiers: "@riff^12*2" gives "riff" and "^12*2", which the
        // loop below reads as shift 12 and repeat 2.
        const auto mods = name.find_first_of("^*");
        std::string rest = mods == std::string::npos ? "" : name.substr(mods);
        name = name.substr(0, mods == std::string::npos ? name.size() : mods);
        while (!rest.empty()) {
          const char kind = rest[0];
          const auto next = rest.find_first_of("^*", 1);
          // The value runs from after the sign to the next one: in "^12*2" next is 3, so two
          // characters, "12", are taken.
          const std::string value = rest.substr(1, next == std::string::npos ? std::string::npos : next - 1);
          if (kind == '^') {
            // Several '^' add up, while a later '*' replaces the earlier one.
            shift += Number(value, n, "transpose");
          } else {
            repeat = static_cast<int>(Number(value, n, "repeat"));
            if (repeat < 1) throw ParseError(n, "repeat must be at least 1");
          }
          rest = next == std::string::npos ? "" : rest.substr(next);
        }
        const auto found = patterns_.find(name);
        if (found == patterns_.end()) throw ParseError(n, "unknown pattern '" + name + "'");
        if (depth >= kMaxDepth) throw ParseError(n, "patterns nest too deep (a pattern calls itself?)");
        for (int r = 0; r < repeat; ++r) {
          // Each pass starts where the last one ended. Transposes add up through nested calls, so
          // ^12 inside a pattern called with ^-5 shifts by 7.
          cursor.position = Expand(found->second.body, cursor.position, transpose + shift, cursor.velocity,
                                   cursor.instrument, depth + 1);
        }
      } else if (token[0] == '=') {
        cursor.instrument = FindInstrument(token.substr(1));
        if (cursor.instrument < 0) throw ParseError(n, "unknown instrument '" + token.substr(1) + "'");
      } else if (IsVelocity(token)) {
        // Scales the velocity this body was called with, not the current one, so changes do not
        // pile up: in a pattern called at 0.5, v0.8 gives 0.4 and a later v1 gives 0.5 again.
        cursor.velocity = velocity * Number(token.substr(1), n, "velocity");
      } else {
        pending = true;
        pendingSized = false;
        // Remembered before any note is added, so that commit finds every note of the chord, or
        // none for a rest.
        pendingFirst = song_.notes.size();
        if (token == "r") continue;
        std::stringstream chord(token);
        std::string part;
        // "C4,E4,G4" becomes three notes with the same start; commit later gives them the same
        // length.
        while (std::getline(chord, part, ',')) {
          Note note;
          note.start = cursor.position;
          note.velocity = cursor.velocity;
          note.line = n;
          double pitch = 0;
          if (NotePitch(part, pitch)) {
            if (cursor.instrument < 0) {
              throw ParseError(n, "note '" + part + "' has no instrument (name one after 'track' or use =name)");
            }
            note.instrument = static_cast<std::size_t>(cursor.instrument);
            note.pitch = pitch + transpose;
          } else {
            const int hit = FindInstrument(part);
            if (hit < 0) throw ParseError(n, "unknown note or instrument '" + part + "'");
            note.instrument = static_cast<std::size_t>(hit);
            // A hit named by its instrument keeps that instrument's own pitch and ignores the
            // transpose, so drums stay put when a pattern is shifted.
            note.pitch = song_.instruments[note.instrument].hitNote;
          }
          song_.notes.push_back(note);
        }
      }
    }
  }
  // The last event has no following token to close it; without this its notes would miss their
  // length and the returned end would fall short.
  commit();
  return cursor.position;
}

}  // namespace synth
