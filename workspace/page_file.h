// The page file: the samples of one page of a diagram as text, the program's only output.
//
// A page file is a sequence of lines, each the item, one space, a carriage return and a line
// feed, whatever the platform: the page number, the sample count, then one line per sample
// value. The writer knows nothing of the workspace or the window; it takes only what goes into
// the file.
#pragma once

#include <span>
#include <string>

#include "workspace/text_file.h"

namespace workspace {

// A page file that could not be created or written. The message is the text the user sees.
using PageFileError = FileWriteError;

// The text of one sample value: the float widened to double, in printf's %g form with precision
// 6 and the full stop as decimal separator, whatever the locale.
std::string FormatSampleValue(float value);

// Writes the page file at exactly `path`, creating it or truncating it when it exists, and
// pushes every line to the file before the next is written. `values` must hold at least
// `sampleCount` entries; the first `sampleCount` are written.
//
// Throws PageFileError("Cannot create file <path>: <reason>") when the file cannot be opened or
// the path names anything but a regular file (the reason then "not a regular file"), and
// PageFileError("Cannot write file <path>: <reason>") when a write or the close fails, the
// reason as std::strerror gives it. The lines written before a failure stay in the file.
void WritePageFile(const std::string& path, int pageNumber, int sampleCount,
                   std::span<const float> values);

}  // namespace workspace
