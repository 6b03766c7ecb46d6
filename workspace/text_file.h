// Writing a whole text file at once, and the error every file writer here reports.
#pragma once

#include <string>
#include <string_view>

#include "gfx/output_file.h"

namespace workspace {

// A file that could not be created or written. The message is the text the user sees.
using FileWriteError = gfx::FileWriteError;

// Writes `bytes` as the whole content of the file at exactly `path`, creating it or truncating
// it. Only a regular file is written: the failures are gfx::OutputFile's, "Cannot create file
// <path>: <reason>" ("not a regular file" for a pipe, a socket, a device or a folder) and
// "Cannot write file <path>: <reason>".
void WriteTextFile(const std::string& path, std::string_view bytes);

}  // namespace workspace
