// Opening a TIFF file through libtiff's client interface over a byte source.
#include "loader/tiff_file.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include "gfx/error.h"

namespace loader::tiff {
namespace {

// The most libtiff may ask for in one block: enough for a strip or a tile as large as the whole
// file (which a raw read never exceeds), and a floor for the tables a small file may hold.
constexpr std::uint64_t kSmallestAllocationCap = std::uint64_t{64} << 20;

// Bytes copied from the source per step, small enough to stay in the processor's cache.
constexpr std::size_t kReadChunk = 256 * 1024;

constexpr std::size_t kMaxWarnings = 16;

std::string Format(const char* format, va_list args) {
  char text[512];
  const int n = std::vsnprintf(text, sizeof text, format, args);
  if (n < 0) return {};
  return std::string(text, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof text - 1));
}

// libtiff's process-wide handlers print to stderr; ours print nothing. Set once, since other
// threads (the open dialog's preview) may be opening files too.
void SilenceGlobalHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandlerExt(nullptr);
    TIFFSetWarningHandlerExt(nullptr);
  });
}

struct OptionsDeleter {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

TiffFile& Self(thandle_t handle) { return *static_cast<TiffFile*>(handle); }

}  // namespace

TiffFile::TiffFile(Source& source) : source_(source) {
  SilenceGlobalHandlers();
  std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
  if (!options) throw gfx::OutOfMemory();
  const std::uint64_t cap = std::max(kSmallestAllocationCap, source.Size());
  TIFFOpenOptionsSetMaxSingleMemAlloc(
      options.get(), static_cast<tmsize_t>(std::min<std::uint64_t>(cap, TIFF_TMSIZE_T_MAX)));
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), &TiffFile::OnError, this);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), &TiffFile::OnWarning, this);
  // "m": never map the file into memory.
  tiff_ = TIFFClientOpenExt("picture", "rm", this, &TiffFile::Read, &TiffFile::Write,
                            &TiffFile::Seek, &TiffFile::Close, &TiffFile::SizeOf,
                            &TiffFile::MapNothing, &TiffFile::UnmapNothing, options.get());
  if (!tiff_) Fail("the file cannot be opened");
}

TiffFile::~TiffFile() {
  if (tiff_) TIFFClose(tiff_);
}

void TiffFile::Fail(const std::string& fallback) {
  RethrowSourceFailure();
  throw gfx::TiffImageNotValid(error_.empty() ? fallback : error_);
}

void TiffFile::RethrowSourceFailure() {
  if (sourceFailure_) std::rethrow_exception(std::exchange(sourceFailure_, nullptr));
}

void TiffFile::SelectDirectory(tdir_t index) {
  ClearError();
  if (!TIFFSetDirectory(tiff_, index)) Fail("directory " + std::to_string(index) + " is missing");
  RethrowSourceFailure();
}

void TiffFile::SelectSubDirectory(std::uint64_t offset) {
  ClearError();
  if (!TIFFSetSubDirectory(tiff_, offset)) Fail("a reduced-resolution image cannot be read");
  RethrowSourceFailure();
}

tsize_t TiffFile::Read(thandle_t handle, tdata_t buffer, tsize_t size) {
  TiffFile& self = Self(handle);
  if (size <= 0) return 0;
  auto* into = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  try {
    while (done < static_cast<std::size_t>(size)) {
      const std::size_t want = std::min(kReadChunk, static_cast<std::size_t>(size) - done);
      const auto bytes = self.source_.Fetch(self.position_, want);
      if (bytes.empty()) break;
      std::memcpy(into + done, bytes.data(), bytes.size());
      done += bytes.size();
      self.position_ += bytes.size();
      if (bytes.size() < want) break;
    }
  } catch (...) {
    self.sourceFailure_ = std::current_exception();
    return -1;
  }
  return static_cast<tsize_t>(done);
}

tsize_t TiffFile::Write(thandle_t, tdata_t, tsize_t) { return -1; }

toff_t TiffFile::Seek(thandle_t handle, toff_t offset, int whence) {
  TiffFile& self = Self(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = self.position_;
  if (whence == SEEK_END) base = self.source_.Size();
  // libtiff passes backward moves as huge unsigned values; they wrap as intended.
  const std::uint64_t target = base + offset;
  if (whence != SEEK_SET && static_cast<std::int64_t>(offset) < 0 && target > base) {
    return static_cast<toff_t>(-1);
  }
  self.position_ = target;
  return target;
}

int TiffFile::Close(thandle_t) { return 0; }

toff_t TiffFile::SizeOf(thandle_t handle) { return Self(handle).source_.Size(); }

int TiffFile::MapNothing(thandle_t, tdata_t*, toff_t*) { return 0; }

void TiffFile::UnmapNothing(thandle_t, tdata_t, toff_t) {}

int TiffFile::OnError(TIFF*, void* self, const char*, const char* format, va_list args) {
  auto& file = *static_cast<TiffFile*>(self);
  if (file.error_.empty()) file.error_ = Format(format, args);
  return 1;
}

int TiffFile::OnWarning(TIFF*, void* self, const char*, const char* format, va_list args) {
  auto& file = *static_cast<TiffFile*>(self);
  if (file.warnings_.size() < kMaxWarnings) file.warnings_.push_back(Format(format, args));
  return 1;
}

}  // namespace loader::tiff
