// synth <definition.synth> <output.wav|.ogg> [--info]: renders one sound at build time.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "parser.h"
#include "renderer.h"
#include "sound_writer.h"

int main(int argc, char** argv) {
  // Wrong usage exits with 2, while a file that cannot be read or rendered exits with 1, so a
  // build can tell them apart.
  if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "--info")) {
    std::fprintf(stderr, "usage: synth <definition.synth> <output.wav|.ogg> [--info]\n");
    return 2;
  }
  const std::string input = argv[1];
  std::ifstream file(input);
  if (!file) {
    std::fprintf(stderr, "%s: cannot read\n", input.c_str());
    return 1;
  }
  std::stringstream text;
  text << file.rdbuf();
  try {
    const synth::Song song = synth::Parser::Parse(text.str());
    const synth::Audio audio = synth::Renderer::Render(song);
    synth::SoundWriter::Write(audio, argv[2]);
    if (argc == 4) {
      std::printf("%s: %.3f s, %d channel(s), %zu notes\n", argv[2], audio.Seconds(), audio.channels,
                  song.notes.size());
    }
  } catch (const std::exception& error) {
    // A ParseError already begins with its line, so the output reads "input: line N: reason".
    std::fprintf(stderr, "%s: %s\n", input.c_str(), error.what());
    return 1;
  }
  return 0;
}
