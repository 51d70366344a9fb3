// Runs the fuzz targets over files without libFuzzer, for the test builds (the ASan+UBSan
// one above all): `fuzz_replay TARGET FILE_OR_FOLDER...` feeds every file once (folders:
// each file in them) to that target and fails when a path has no files, so a corpus
// cannot silently vanish. All targets live in this one binary (their entry points are
// renamed at compile time, see CMakeLists.txt), which keeps test builds small.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace {

struct Target {
  const char* name;
  int (*testOneInput)(const std::uint8_t*, std::size_t);
  int (*initialize)(int*, char***);  // null when the target has none
};

}  // namespace

#include "fuzz_targets.inc"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: " << argv[0] << " TARGET FILE_OR_FOLDER...\n";
    return 2;
  }
  const Target* target = nullptr;
  for (const Target& t : kTargets) {
    if (std::strcmp(t.name, argv[1]) == 0) target = &t;
  }
  if (target == nullptr) {
    std::cerr << argv[0] << ": no fuzz target " << argv[1] << "\n";
    return 2;
  }
  if (target->initialize != nullptr) target->initialize(&argc, &argv);
  int files = 0;
  for (int i = 2; i < argc; ++i) {
    std::vector<std::filesystem::path> inputs;
    if (std::filesystem::is_directory(argv[i])) {
      for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
        if (entry.is_regular_file()) inputs.push_back(entry.path());
      }
    } else if (std::filesystem::is_regular_file(argv[i])) {
      inputs.emplace_back(argv[i]);
    }
    if (inputs.empty()) {
      std::cerr << argv[0] << ": no input files in " << argv[i] << "\n";
      return 1;
    }
    for (const auto& input : inputs) {
      std::ifstream in(input, std::ios::binary);
      const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      target->testOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++files;
    }
  }
  std::cout << target->name << ": " << files << " inputs ran\n";
  return 0;
}
