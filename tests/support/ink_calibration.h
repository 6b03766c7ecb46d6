// The colour fields a line pick of `ink` and a background pick of white paper leave, with a
// threshold that tells `ink` from white: for tests that start from picked colours without
// aiming at the pointer frame.
#pragma once

#include "gfx/colour.h"
#include "workspace/workspace_state.h"

namespace testsupport {

inline void CalibrateInk(workspace::WorkspaceState& s, gfx::Colour ink) {
  s.LineR = gfx::RedOf(ink);
  s.LineG = gfx::GreenOf(ink);
  s.LineB = gfx::BlueOf(ink);
  s.Threshold = 1000;
  s.NoColors = false;
  s.NeedBackground = false;
}

}  // namespace testsupport
