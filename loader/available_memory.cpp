// Reads MemAvailable from /proc/meminfo.
#include "loader/available_memory.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace loader {

std::uint64_t SystemAvailableMemory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line)) {
    std::istringstream fields(line);
    std::string name;
    std::uint64_t kibibytes = 0;
    std::string unit;
    // Lines that do not parse as name, number and unit are skipped, as are other names and units
    // other than kB.
    if (fields >> name >> kibibytes >> unit && name == "MemAvailable:" && unit == "kB") {
      return kibibytes * 1024;
    }
  }
  // Reached when the file cannot be opened or has no usable MemAvailable line.
  return std::numeric_limits<std::uint64_t>::max();
}

}  // namespace loader
