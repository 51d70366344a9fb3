// Feeds arbitrary bytes to the profile reader as profile.json. A file that loads must
// save and load again to the same profile; one that does not is moved aside, never left
// in place to be overwritten.
#include <cstdlib>
#include <filesystem>

#include "fuzz_support.h"
#include "platform/local_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  const fs::path folder = fuzz::ScratchFolder() / "profile";
  fs::remove_all(folder);
  fuzz::WriteFile(folder / engine::LocalProfile::kFileName, fuzz::Text(data, size));
  engine::LocalProfile profile;
  const auto result = profile.Load(folder);
  switch (result.status) {
    case engine::LocalProfile::LoadStatus::Loaded: {
      std::string error;
      if (!profile.Save(folder, &error)) std::abort();
      engine::LocalProfile again;
      if (again.Load(folder).status != engine::LocalProfile::LoadStatus::Loaded || !(again == profile)) std::abort();
      break;
    }
    case engine::LocalProfile::LoadStatus::Damaged:
      if (fs::exists(folder / engine::LocalProfile::kFileName) || result.error.empty()) std::abort();
      break;
    case engine::LocalProfile::LoadStatus::Missing:
      std::abort();  // the file was there
    case engine::LocalProfile::LoadStatus::Failed:
      break;
  }
  return 0;
}
