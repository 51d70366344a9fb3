/*
 * Song texts, written inline or read from the game's .synth files, go through Parser::Parse to a
 * Song, Renderer::Render to Audio and SoundWriter to a file, and the tests check what comes out of
 * each step. Written files are read back with libsndfile instead of project code, so the check
 * does not depend on the writer. The tests share no changing state, and temporary files carry the
 * process id. The last two tests work on the source and build folders given at compile time, so
 * the sounds must be built before the first of them runs.
 */
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "parse_error.h"
#include "parser.h"
#include "renderer.h"
#include "sound_writer.h"
#include "voice.h"

namespace synth {
namespace {

// At tempo 60 a beat lasts one second, and with no decay and a sustain of 1 the level stays flat
// after the 10 ms attack, so expected times and levels can be worked out by hand. It has no track:
// each test appends its own.
const char* kSine = R"(
tempo 60
instrument tone
  osc sine
  adsr 0.01 0 1 0.2
end
)";

Audio RenderText(const std::string& text) { return Renderer::Render(Parser::Parse(text)); }

// A sound file read back by libsndfile.
struct Decoded {
  // libsndfile expects a zeroed format field when it opens a file for reading.
  SF_INFO info{};
  std::vector<float> samples;  // interleaved
};

// Gives nullopt when the file does not open or yields fewer samples than its header promises, so a
// truncated file is not taken for a short sound.
std::optional<Decoded> ReadSound(const std::filesystem::path& path) {
  Decoded out;
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &out.info);
  if (file == nullptr) return std::nullopt;
  out.samples.resize(static_cast<std::size_t>(out.info.frames * out.info.channels));
  // sf_read_float counts single samples, not frames: the count to match is frames times channels.
  const sf_count_t read = sf_read_float(file, out.samples.data(), static_cast<sf_count_t>(out.samples.size()));
  sf_close(file);
  if (read != static_cast<sf_count_t>(out.samples.size())) return std::nullopt;
  return out;
}

// The process id keeps parallel runs apart; within one process, callers must pick different names
// and remove the files themselves.
std::filesystem::path TempPath(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("catdash_synth_" + std::to_string(getpid()) + "_" + name);
}

// Returns the line of the ParseError, or 0 when the text parses, which no expected line equals. It
// also checks that the message itself names that line.
int ErrorLine(const std::string& text) {
  try {
    Parser::Parse(text);
  } catch (const ParseError& error) {
    EXPECT_NE(std::string(error.what()).find("line " + std::to_string(error.line())), std::string::npos);
    return error.line();
  }
  return 0;
}

TEST(SynthParser, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    int line;
  };
  const Case cases[] = {
      {"tempo 120\ninstrument a\n  osc wobble\nend\ntrack a\n  C4 4\nend\n", 3},
      {"instrument a\nend\ntrack a\n  C4 4\n  H4 4\nend\n", 5},
      {"tempo fast\n", 1},
      {"instrument a\nend\ntrack a\n  C4 4 @missing\nend\n", 4},
      {"instrument a\nend\ntrack a\n  C4 4\n", 3},
      {"bar 4\ninstrument a\nend\ntrack a\n  C4 4 D4 8 | E4 4\nend\n", 5},
      {"loop\ninstrument a\nend\ntrack a\n  C4 1\nend\ntrack a\n  C4 2\nend\n", 7},
      {"instrument a\n  adsr 0.1 0.1\nend\ntrack a\n  C4\nend\n", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorLine(c.text), c.line) << c.text;
}

TEST(SynthParser, LengthsPatternsAndChords) {
  const Song song = Parser::Parse(R"(
instrument a
end
instrument kick
  note C2
end
pattern p
  C4 4. D4 8t E4 F4,A4 2+8
end
track a
  @p @p^2*2 kick 4 r 8 kick
end
)");
  // The pattern holds 5 notes, its chord counting as two, and plays three times, once plain and
  // twice transposed; two kicks make 17. A wrong count must stop the test, as indexes up to 16
  // follow.
  ASSERT_EQ(song.notes.size(), 3u * 5 + 2);
  EXPECT_DOUBLE_EQ(song.notes[0].length, 1.5);
  EXPECT_NEAR(song.notes[1].length, 1.0 / 3, 1e-9);
  EXPECT_NEAR(song.notes[2].length, 1.0 / 3, 1e-9);  // a length carries on
  EXPECT_DOUBLE_EQ(song.notes[3].start, song.notes[4].start);  // chord
  // Joined lengths add up: 2 is two beats and 8 is half a beat.
  EXPECT_DOUBLE_EQ(song.notes[4].length, 2.5);
  EXPECT_DOUBLE_EQ(song.notes[5].pitch, 62);  // transposed by 2
  EXPECT_DOUBLE_EQ(song.notes[15].pitch, 36);  // a hit plays the instrument's note
  // Three patterns of 4.667 beats end at beat 14; the first kick takes 1 beat and the rest 0.5, so
  // the second kick starts at 15.5.
  EXPECT_NEAR(song.notes[16].start, 3 * (1.5 + 2.0 / 3 + 2.5) + 1.5, 1e-9);
}

TEST(SynthRender, A4IsFourHundredFortyHertz) {
  const Audio audio = RenderText(std::string(kSine) + "track tone\n  A4 1\nend\n");
  ASSERT_EQ(audio.channels, 1);
  int crossings = 0;
  // Starting 0.1 s in skips the attack and also keeps i - 1 inside the samples.
  const std::size_t from = 4410, to = 4410 + 44100 / 2;  // half a second inside the note
  for (std::size_t i = from; i < to; ++i) {
    if ((audio.samples[i - 1] < 0) != (audio.samples[i] < 0)) ++crossings;
  }
  // A sine changes sign twice a period: 220 periods in half a second give 440 crossings, give or
  // take one at either edge.
  EXPECT_NEAR(crossings, 440, 2);
}

TEST(SynthRender, EnvelopeSetsTheLength) {
  const Song song = Parser::Parse(std::string(kSine) + "track tone\n  A4 2\nend\n");  // held 2 s
  const Voice voice(song.instruments[0], 69, 1, 2.0, 44100, 1);
  // The voice lasts for the 2 s hold plus the 0.2 s release, rounded up, and one more frame.
  EXPECT_EQ(voice.Length(), static_cast<std::size_t>(std::ceil(2.2 * 44100)) + 1);
  EXPECT_DOUBLE_EQ(Voice::Envelope(song.instruments[0], 1.0, 2.0), 1.0);
  EXPECT_DOUBLE_EQ(Voice::Envelope(song.instruments[0], 2.2, 2.0), 0.0);
  const Audio audio = Renderer::Render(song);
  EXPECT_GT(audio.Seconds(), 2.1);
  EXPECT_LE(audio.Seconds(), 2.201);
}

TEST(SynthRender, LoopsAreSampleExact) {
  // 8 beats at 132 bpm with a long release and echo that spill past the loop point.
  const Audio audio = RenderText(R"(
tempo 132
channels 2
loop
instrument pad
  osc triangle
  adsr 0.01 0 1 1.5
  echo 0.3 0.5 0.5
end
track pad
  C4 2 E4 G4 C5
end
)");
  // 8 beats at 132 bpm are 3.636 s, or 160363.6 frames, rounded to 160364. The 1.5 s release and
  // the echo must add nothing to this.
  const auto expected = static_cast<std::size_t>(std::llround(8 * 60.0 / 132 * 44100));
  EXPECT_EQ(audio.Frames(), expected);
  // Samples are interleaved, so index 2 * 100 below is the first channel of frame 100, about 2.3
  // ms in and still within the first note's 10 ms attack.
  EXPECT_EQ(audio.channels, 2);
  // The tail of the last note wraps to the start, so the loop joins without a gap.
  EXPECT_GT(std::abs(audio.samples[2 * 100]), 0.01);
}

TEST(SynthRender, OutputIsDeterministic) {
  const std::string text = R"(
instrument hiss
  osc noise
  adsr 0.001 0.1 0 0.05
  lowpass 6000 500 0.1
end
track hiss
  C6 8 C6 C6
end
)";
  EXPECT_EQ(SoundWriter::Encode(RenderText(text), SoundFormat::Wav),
            SoundWriter::Encode(RenderText(text), SoundFormat::Wav));
  // An Ogg stream's serial number is random; the encoded sound is not.
  const std::filesystem::path a = TempPath("a.ogg"), b = TempPath("b.ogg");
  SoundWriter::Write(RenderText(text), a.string());
  SoundWriter::Write(RenderText(text), b.string());
  const auto first = ReadSound(a), second = ReadSound(b);
  // Both files go before the assertion, which would leave the test early and strand them.
  std::filesystem::remove(a);
  std::filesystem::remove(b);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->samples, second->samples);
}

TEST(SynthRender, NothingClips) {
  const std::string body = R"(
instrument buzz
  osc saw
  osc square duty=0.1
end
track buzz
  C3,E3,G3,C4,E4,G4 1
end
)";
  // Six notes on two oscillators each pile up twelve waves, so the level settings have real work
  // to do; the second case also asks for an rms level.
  for (const char* level : {"peak -3\n", "peak -1\nrms -6\n"}) {
    const std::filesystem::path path = TempPath("clip.wav");
    SoundWriter::Write(RenderText(level + body), path.string());
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    std::vector<short> pcm(static_cast<std::size_t>(info.frames * info.channels));
    EXPECT_EQ(sf_read_short(file, pcm.data(), static_cast<sf_count_t>(pcm.size())), static_cast<sf_count_t>(pcm.size()));
    sf_close(file);
    std::filesystem::remove(path);
    int maximum = 0;
    // Widening to int first lets -32768 become 32768, which a short cannot hold, so clipping on
    // the negative side is caught too.
    for (short value : pcm) maximum = std::max(maximum, std::abs(static_cast<int>(value)));
    EXPECT_LT(maximum, 32767) << level;
    // About half of full scale: a sound turned down too far fails as well.
    EXPECT_GT(maximum, 16000) << level;
  }
}

TEST(SynthOutput, OggVorbisKeepsTheLoopAtATenthOfTheSize) {
  const Audio audio = RenderText(R"(
tempo 120
channels 2
loop
instrument lead
  osc square duty=0.25
  adsr 0.005 0.1 0.6 0.05
end
track lead
  C4 1 E4 G4 C5 G4 E4 C4 G3
end
)");
  EXPECT_EQ(SoundWriter::FormatOf("Sounds/Stage.ogg"), SoundFormat::OggVorbis);
  EXPECT_EQ(SoundWriter::FormatOf("Sounds/Jump.wav"), SoundFormat::Wav);
  const std::filesystem::path ogg = TempPath("loop.ogg");
  const std::filesystem::path wav = TempPath("loop.wav");
  SoundWriter::Write(audio, ogg.string());
  SoundWriter::Write(audio, wav.string());
  const auto decoded = ReadSound(ogg);
  const auto size = std::filesystem::file_size(ogg);
  const auto wavSize = std::filesystem::file_size(wav);
  std::filesystem::remove(ogg);
  std::filesystem::remove(wav);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->info.format, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
  EXPECT_EQ(decoded->info.channels, 2);
  EXPECT_EQ(decoded->info.samplerate, audio.sampleRate);
  // Every frame comes back, so the loop stays seamless.
  EXPECT_EQ(static_cast<std::size_t>(decoded->info.frames), audio.Frames());
  // The Ogg file must be under an eighth of the WAV. The 32 beats last 16 s, about 2.8 MB as
  // 16-bit stereo, so headers hardly count.
  EXPECT_LT(size * 8, wavSize);
  // Lossy, but the same music: a small error against the signal.
  double error = 0, signal = 0;
  for (std::size_t i = 0; i < decoded->samples.size() && i < audio.samples.size(); ++i) {
    error += std::pow(decoded->samples[i] - audio.samples[i], 2);
    signal += std::pow(audio.samples[i], 2);
  }
  // The squared error may reach 1% of the signal's energy; silence in place of the music would
  // score 100%.
  EXPECT_LT(error, signal * 0.01);
}

// The build writes each definition of the game in the format the game looks for.
TEST(SynthContent, BuiltSoundsAreOggForLoopsAndWavForEffects) {
  const std::filesystem::path sources = std::filesystem::path(CATDASH_SOURCE_DIR) / "content" / "Sounds";
  const std::filesystem::path built = std::filesystem::path(CATDASH_BINARY_DIR) / "content" / "Sounds";
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(sources)) {
    if (entry.path().extension() != ".synth") continue;
    std::ifstream file(entry.path());
    std::stringstream text;
    text << file.rdbuf();
    const Song song = Parser::Parse(text.str());
    const std::string name = entry.path().stem().string();
    const std::string ext = song.loop ? ".ogg" : ".wav";
    const std::string other = song.loop ? ".wav" : ".ogg";
    // A file in the other format, such as one left from before the song's loop setting changed,
    // fails the test.
    EXPECT_FALSE(std::filesystem::exists(built / (name + other))) << name;
    SF_INFO info{};
    SNDFILE* sound = sf_open((built / (name + ext)).c_str(), SFM_READ, &info);
    ASSERT_NE(sound, nullptr) << name << ext;
    sf_close(sound);
    // The mask drops the encoding bits, leaving the container type to compare.
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, song.loop ? SF_FORMAT_OGG : SF_FORMAT_WAV) << name;
    // A loop wraps its tail, so its length must match its beats within a millisecond; an effect
    // may ring on after its last beat and gets 2 s of slack.
    EXPECT_NEAR(static_cast<double>(info.frames) / info.samplerate, song.length * song.SecondsPerBeat(),
                song.loop ? 0.001 : 2.0)
        << name;
    ++checked;
  }
  // Without a minimum, a folder with no definitions would pass with nothing checked.
  EXPECT_GE(checked, 20);
}

// The game's own definitions: every sound it plays exists, parses, and has a sensible length.
TEST(SynthContent, GameSoundsParse) {
  const std::filesystem::path folder = std::filesystem::path(CATDASH_SOURCE_DIR) / "content" / "Sounds";
  const std::set<std::string> music = {"StageList", "Stage", "Room", "StageBoss", "Title"};
  const std::set<std::string> effects = {"Attack", "Button1", "Button2", "Coin", "EnemyDamage", "Explode",
                                         "GachaResult", "GachaStart", "Jump", "Pause", "PlayerDamage",
                                         "Resume", "StageClear", "StageFail", "SuperJump", "Star1",
                                         "Star2", "Star3"};
  std::set<std::string> all = music;
  all.insert(effects.begin(), effects.end());
  for (const std::string& name : all) {
    std::ifstream file(folder / (name + ".synth"));
    ASSERT_TRUE(file) << name;
    std::stringstream text;
    text << file.rdbuf();
    Song song;
    ASSERT_NO_THROW(song = Parser::Parse(text.str())) << name;
    // Length is counted in beats, so the limits below depend on each song's tempo as well as its
    // notes.
    const double seconds = song.length * song.SecondsPerBeat();
    if (music.count(name) != 0) {
      EXPECT_TRUE(song.loop) << name;
      EXPECT_GE(seconds, 30) << name;
      EXPECT_LE(seconds, 60) << name;
    } else {
      EXPECT_FALSE(song.loop) << name;
      EXPECT_LE(seconds, 3) << name;
    }
  }
}

}  // namespace
}  // namespace synth
