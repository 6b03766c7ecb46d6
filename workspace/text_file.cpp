// The whole-file text writer.
#include "workspace/text_file.h"

namespace workspace {

void WriteTextFile(const std::string& path, std::string_view bytes) {
  gfx::OutputFile file(path);
  file.Write(bytes);
  file.Close();
}

}  // namespace workspace
