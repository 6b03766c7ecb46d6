// Save: writes the samples as the page file numbered by UpDown1 and moves on to the next page.
#include <string>

#include "workspace/page_file.h"
#include "workspace/picture_point.h"
#include "workspace/workspace.h"

namespace workspace {

void Workspace::Save1Click() {
  if (state_.SampleCount == 0) return;
  const int page = port_.UpDown1Position();
  const std::optional<std::string> path = port_.RunSaveDialog("Page" + std::to_string(page));
  if (!path) return;
  // A failure leaves as an exception before the page number moves, so the same page can be
  // saved again.
  WritePageFile(*path, page, state_.SampleCount, state_.Values);
  state_.SamplesUnsaved = false;
  port_.SetUpDown1Position(SaturatingAdd(page, 1));
}

}  // namespace workspace
