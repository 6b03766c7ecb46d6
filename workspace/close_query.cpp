// Closing the main window: it closes at once unless the samples of the last scan would be lost,
// in which case the user decides.
#include "workspace/workspace.h"

namespace workspace {
namespace {

constexpr const char* kUnsavedSamples = "The scanned samples are not saved. Quit anyway?";

}  // namespace

bool Workspace::FormCloseQuery() {
  return !state_.SamplesUnsaved || port_.ConfirmQuit(kUnsavedSamples);
}

}  // namespace workspace
