// A readable text of a whole workspace state, for the messages of failed comparisons.
//
// The comparison itself is WorkspaceState's own ==, which covers every field, also one this text
// does not show yet; the text only helps to see which field differs. Pictures appear as their
// size and a checksum of their pixels.
#pragma once

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/canvas.h"
#include "workspace/workspace_state.h"

namespace testsupport {

// FNV-1a over whole pixel values, one per step rather than one per byte. An empty picture yields
// the offset basis unchanged.
inline std::uint64_t PixelChecksum(const gfx::Bitmap& picture) {
  std::uint64_t hash = 14695981039346656037u;  // FNV-1a
  for (std::size_t i = 0; i < picture.PixelCount(); ++i) {
    hash ^= picture.Data()[i];
    hash *= 1099511628211u;
  }
  return hash;
}

inline std::string StateText(const workspace::WorkspaceState& s) {
  std::ostringstream o;
  // Each hex field is followed by std::dec, because the base setting sticks to the stream and
  // would turn later numbers hex.
  const auto picture = [&](const char* name, const gfx::Bitmap& b) {
    o << name << " " << b.Width() << "x" << b.Height() << " #" << std::hex << PixelChecksum(b)
      << std::dec << "\n";
  };
  // Prints the count and then at most 12 values. With 20 values, 12 are shown followed by " ...".
  // With exactly 12, the loop ends before the check, so no ellipsis appears.
  const auto numbers = [&](const char* name, const auto& values) {
    o << name << " [" << values.size() << "]";
    std::size_t shown = 0;
    for (const auto& v : values) {
      if (shown++ == 12) {
        o << " ...";
        break;
      }
      o << " " << v;
    }
    o << "\n";
  };
  // Colours are printed in hex and width and position in decimal.
  const auto tools = [&](const char* name, const gfx::CanvasTools& t) {
    o << name << " pen " << std::hex << t.penColour << std::dec << " width " << t.penWidth
      << " at (" << t.penPos.x << ", " << t.penPos.y << ") brush " << std::hex << t.brushColour
      << std::dec << "\n";
  };
  picture("SrcBitmap", s.SrcBitmap);
  o << "StepX " << s.StepX << " SampleCount " << s.SampleCount << " PicWidth " << s.PicWidth
    << " PicHeight " << s.PicHeight << " PointerPos (" << s.PointerPos.x << ", " << s.PointerPos.y
    << ") ViewWidth " << s.ViewWidth << " ViewHeight " << s.ViewHeight << " Accum.Mean "
    << static_cast<double>(s.Accum.Mean()) << "\n";
  o << "MapMode " << s.MapMode << " PictureLoaded " << s.PictureLoaded << " LineR " << s.LineR
    << " LineG " << s.LineG << " LineB " << s.LineB << " Threshold " << s.Threshold
    << " NeedBackground " << s.NeedBackground << " NoColors " << s.NoColors << "\n";
  o << "TraceArmed " << s.TraceArmed << "\n";
  // Only the non-zero entries are listed, so the bracketed count is theirs and not the size of
  // Values.
  std::vector<float> nonZeroValues;
  for (const float v : s.Values)
    if (v != 0.0f) nonZeroValues.push_back(v);
  numbers("Values other than 0", nonZeroValues);
  o << "TopLastX " << s.TopLastX << " TopLastY " << s.TopLastY << " BottomLastX " << s.BottomLastX
    << " BottomLastY " << s.BottomLastY << " TopDefined " << s.TopDefined << " BottomDefined "
    << s.BottomDefined << " TopFirstX " << s.TopFirstX << " BottomFirstX " << s.BottomFirstX
    << " TraceArmed " << s.TraceArmed << "\n";
  o << "ScannedSinceLoad " << s.ScannedSinceLoad << " SamplesUnsaved " << s.SamplesUnsaved
    << " KeptCurves " << s.KeptCurves.size() << " ScanKept " << s.ScanKept << " ScannedSpan "
    << s.ScannedSpan.first << " ... " << s.ScannedSpan.end << " ScannedColour " << std::hex
    << s.ScannedColour << " LineSwatch " << s.LineSwatch << " BackgroundSwatch "
    << s.BackgroundSwatch << std::dec << "\n";
  numbers("TopBorder", s.TopBorder);
  numbers("BottomBorder", s.BottomBorder);
  o << "LineSwatch " << std::hex << s.LineSwatch << " BackgroundSwatch " << s.BackgroundSwatch
    << std::dec << " DisplayStrokes " << s.DisplayStrokes.size() << "\n";
  o << "DisplayStrokes " << s.DisplayStrokes.size() << "\n";
  // The display copy goes through ToBitmap so that it gets the same checksum as the other
  // pictures.
  picture("DisplayCopy", s.DisplayCopy.ToBitmap());
  picture("FramePicture", s.FramePicture);
  tools("SrcTools", s.SrcTools);
  tools("DisplayTools", s.DisplayTools);
  tools("FrameTools", s.FrameTools);
  return o.str();
}

}  // namespace testsupport

namespace workspace {

// Found by GoogleTest's printer through the argument's namespace.
inline void PrintTo(const WorkspaceState& state, std::ostream* os) {
  *os << "\n" << testsupport::StateText(state);
}

}  // namespace workspace
