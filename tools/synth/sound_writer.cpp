/*
 * Encodes rendered audio into a complete sound file in memory, then puts those bytes on disk in
 * one go. libsndfile does the encoding but sees no real file: it calls back into a byte buffer
 * that can seek, read and write. The path's ending picks the format, which decides how samples are
 * converted before they reach the encoder. Failures at each stage surface as std::runtime_error.
 */
#include "sound_writer.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <utility>

namespace synth {
namespace {

// A growing byte buffer behind libsndfile's virtual I/O.
struct Memory {
  std::vector<std::uint8_t> bytes;
  sf_count_t position = 0;
};

sf_count_t MemoryLength(void* data) { return static_cast<sf_count_t>(static_cast<Memory*>(data)->bytes.size()); }

// An offset without SEEK_CUR or SEEK_END counts from the start. A target before the start returns
// -1 and leaves the position alone; one past the end is accepted.
sf_count_t MemorySeek(sf_count_t offset, int whence, void* data) {
  auto& m = *static_cast<Memory*>(data);
  sf_count_t base = 0;
  if (whence == SEEK_CUR) base = m.position;
  if (whence == SEEK_END) base = static_cast<sf_count_t>(m.bytes.size());
  if (base + offset < 0) return -1;
  m.position = base + offset;
  return m.position;
}

sf_count_t MemoryRead(void* out, sf_count_t count, void* data) {
  auto& m = *static_cast<Memory*>(data);
  const auto size = static_cast<sf_count_t>(m.bytes.size());
  // The lower bound covers a position past the end, where the difference is negative: nothing is
  // copied and 0 is returned.
  const sf_count_t n = std::clamp<sf_count_t>(size - m.position, 0, count);
  if (n > 0) std::memcpy(out, m.bytes.data() + m.position, static_cast<std::size_t>(n));
  m.position += n;
  return n;
}

sf_count_t MemoryWrite(const void* in, sf_count_t count, void* data) {
  auto& m = *static_cast<Memory*>(data);
  const auto end = static_cast<std::size_t>(m.position + count);
  // Grows only when the write runs past the end, so going back to patch a header keeps the data
  // behind it. With 100 bytes and position 96, writing 8 gives 104. Any gap left by a seek is
  // filled with zeros.
  if (end > m.bytes.size()) m.bytes.resize(end);
  std::memcpy(m.bytes.data() + m.position, in, static_cast<std::size_t>(count));
  m.position += count;
  return count;
}

sf_count_t MemoryTell(void* data) { return static_cast<Memory*>(data)->position; }

}  // namespace

SoundFormat SoundWriter::FormatOf(const std::string& path) {
  // The length test keeps the subtraction from wrapping on short names. The match is
  // case-sensitive, so ".OGG" gives WAV.
  const bool ogg = path.size() >= 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
  return ogg ? SoundFormat::OggVorbis : SoundFormat::Wav;
}

std::vector<std::uint8_t> SoundWriter::Encode(const Audio& audio, SoundFormat format) {
  SF_INFO info{};
  info.samplerate = audio.sampleRate;
  info.channels = audio.channels;
  info.format = format == SoundFormat::OggVorbis ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS)
                                                 : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  // Must be declared before the handle: on an exception the handle is closed first, and closing
  // may still write here.
  Memory memory;
  SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
  std::unique_ptr<SNDFILE, decltype(&sf_close)> file(sf_open_virtual(&io, SFM_WRITE, &info, &memory),
                                                           &sf_close);
  if (!file) throw std::runtime_error(std::string("cannot encode: ") + sf_strerror(nullptr));
  // Counts single values across all channels, not frames, as the sf_write calls below expect.
  const auto samples = static_cast<sf_count_t>(audio.samples.size());
  sf_count_t written = 0;
  if (format == SoundFormat::OggVorbis) {
    double quality = kVorbisQuality;
    sf_command(file.get(), SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    std::vector<float> clamped(audio.samples.size());
    std::transform(audio.samples.begin(), audio.samples.end(), clamped.begin(),
                   [](double s) { return static_cast<float>(std::clamp(s, -1.0, 1.0)); });
    written = sf_write_float(file.get(), clamped.data(), samples);
  } else {
    // Rounded here rather than by libsndfile, so a full-scale sample is exactly 32767.
    std::vector<short> pcm(audio.samples.size());
    // Clamping first keeps the value within short; -1.0 becomes -32767, and 0.5 gives 16383.5,
    // rounded to 16384.
    std::transform(audio.samples.begin(), audio.samples.end(), pcm.begin(),
                   [](double s) { return static_cast<short>(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0)); });
    written = sf_write_short(file.get(), pcm.data(), samples);
  }
  if (written != samples) throw std::runtime_error(std::string("cannot encode: ") + sf_strerror(file.get()));
  // Closing flushes the encoder's last pages into the buffer.
  if (sf_close(file.release()) != 0) throw std::runtime_error("cannot encode: the encoder did not finish");
  return std::move(memory.bytes);
}

void SoundWriter::Write(const Audio& audio, const std::string& path) {
  // Encoding comes before the file is opened, so a failed encode does not truncate an existing
  // file.
  const std::vector<std::uint8_t> bytes = Encode(audio, FormatOf(path));
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw std::runtime_error("cannot write " + path);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace synth
