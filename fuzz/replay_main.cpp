// Replays a fuzz target's committed corpus and its former crashers through its entry point, for
// the normal test run. A missing folder, or a corpus without a file, fails the run, so that a
// moved or emptied corpus cannot pass by replaying nothing.
//
//   replay_<target> <corpus folder> <crashers folder>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Runs every regular file of `folder` through the entry point; the number of files, or -1 when
// the folder does not exist.
int ReplayFolder(const std::filesystem::path& folder) {
  if (!std::filesystem::is_directory(folder)) return -1;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) continue;
    std::ifstream f(entry.path(), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    ++files;
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: " << argv[0] << " <corpus folder> <crashers folder>\n";
    return 2;
  }
  const int corpus = ReplayFolder(argv[1]);
  const int crashers = ReplayFolder(argv[2]);
  if (corpus < 0 || crashers < 0) {
    std::cerr << "no folder " << (corpus < 0 ? argv[1] : argv[2]) << "\n";
    return 1;
  }
  if (corpus == 0) {
    std::cerr << "no file in the corpus " << argv[1] << "\n";
    return 1;
  }
  std::cout << "replayed " << corpus << " corpus files and " << crashers << " crashers\n";
  return 0;
}
