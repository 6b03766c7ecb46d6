// Counting this process's running children by the parent and state in each /proc/<pid>/stat.
#include "tests/support/child_processes.h"

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

int RunningChildProcesses() {
  int count = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
    std::ifstream file(entry.path() / "stat");
    std::string stat;
    if (!std::getline(file, stat)) continue;  // ended meanwhile
    // "<pid> (<name>) <state> <parent> ...": the name may hold spaces and parentheses.
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) continue;
    std::istringstream rest(stat.substr(nameEnd + 1));
    char state = 0;
    long parent = 0;
    if (!(rest >> state >> parent)) continue;
    if (parent == static_cast<long>(getpid()) && state != 'Z' && state != 'X') ++count;
  }
  return count;
}

}  // namespace testsupport
