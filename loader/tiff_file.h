// One open TIFF file: a libtiff handle reading through our byte source, never a memory map.
//
// A file truncated or replaced while it is read must not kill the program, so libtiff gets our
// own read, seek and size functions over the source instead of a mapping, and it allocates no
// single block larger than the file could justify. libtiff reports problems through callbacks:
// this file's handlers keep the first error message for the exception we throw, warnings are
// collected and otherwise ignored, and the process-wide handlers are silenced so that nothing
// is ever printed. Failures of the source itself (a read error, no memory) are kept and thrown
// again once libtiff has returned, since exceptions must not unwind through libtiff's C frames.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "loader/source.h"

namespace loader::tiff {

class TiffFile {
 public:
  // Opens the file and reads its first directory. Throws NotValid with libtiff's message.
  explicit TiffFile(Source& source);
  ~TiffFile();
  TiffFile(const TiffFile&) = delete;
  TiffFile& operator=(const TiffFile&) = delete;

  TIFF* Handle() const { return tiff_; }
  std::uint64_t FileSize() const { return source_.Size(); }

  // Forgets the last error, before a call whose failure we want to explain.
  void ClearError() { error_.clear(); }
  // After a libtiff call returned failure: rethrows a failure of the source, else throws
  // NotValid with libtiff's message, or `fallback` when libtiff gave none.
  [[noreturn]] void Fail(const std::string& fallback);
  // Rethrows a failure of the source that libtiff may have taken for the end of the file.
  void RethrowSourceFailure();

  // The directory `index` of the main chain, or the one at `offset` (a SubIFD).
  void SelectDirectory(tdir_t index);
  void SelectSubDirectory(std::uint64_t offset);

  const std::vector<std::string>& Warnings() const { return warnings_; }

 private:
  static tsize_t Read(thandle_t handle, tdata_t buffer, tsize_t size);
  static tsize_t Write(thandle_t handle, tdata_t buffer, tsize_t size);
  static toff_t Seek(thandle_t handle, toff_t offset, int whence);
  static int Close(thandle_t handle);
  static toff_t SizeOf(thandle_t handle);
  static int MapNothing(thandle_t handle, tdata_t* base, toff_t* size);
  static void UnmapNothing(thandle_t handle, tdata_t base, toff_t size);
  static int OnError(TIFF* tiff, void* self, const char* module, const char* format, va_list args);
  static int OnWarning(TIFF* tiff, void* self, const char* module, const char* format,
                       va_list args);

  Source& source_;
  std::uint64_t position_ = 0;
  std::string error_;
  std::vector<std::string> warnings_;
  std::exception_ptr sourceFailure_;
  TIFF* tiff_ = nullptr;
};

}  // namespace loader::tiff
