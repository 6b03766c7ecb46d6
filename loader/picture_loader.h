// The one entry point that turns a picture file into a bitmap, whatever its format.
//
// The decoder is chosen by the file's first bytes, never by its name: "BM" is a BMP picture
// (bmp_decoder.h), the PNG signature a PNG picture, a JPEG start-of-image marker a
// JPEG picture (FF D8), "%PDF-" within the first 1024 bytes a PDF document (pdf_loading.h). A
// file that holds no byte is the empty picture (one that reports length 0 but gives a byte, as a
// /proc file does, is no picture) and a file shorter than 14 bytes "Stream read error", whatever
// its first bytes; any other content no decoder knows is "Bitmap image is not valid". Every decoder
// checks the pixel limit from the header and takes its bitmap from AllocatePicture
// (picture_allocation.h) before decoding any pixel, and the bitmap is returned only when the whole
// picture has been read, so a failure leaves the caller's state alone.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "loader/available_memory.h"
#include "loader/pdf_questions.h"
#include "loader/picture_size.h"
#include "pdf/client/pdf_document.h"

namespace loader {

class Source;

struct PageInfo {
  int width = 0;
  int height = 0;
};

// Asks the user which page of a multi-page file to load, and a PDF document's questions (the
// workspace implements it through its port).
class PageChooser : public PdfQuestions {
 public:
  virtual ~PageChooser() = default;
  // pages.size() >= 2. thumbnail(i, maxSize) makes page i's thumbnail when the dialog needs it.
  // Returns the 0-based page, or nothing when the user cancels.
  virtual std::optional<int> ChoosePage(
      const std::vector<PageInfo>& pages,
      const std::function<gfx::Bitmap(int, gfx::Size)>& thumbnail) = 0;
};

struct LoadLimits {
  std::uint64_t pixelLimit = kDefaultPixelLimit;
  // Bytes the system can still give (MemAvailable); injectable for tests.
  std::function<std::uint64_t()> availableMemory = SystemAvailableMemory;
  // Where the PDF render helper is and how long it may take; tests shorten and move them.
  pdfrender::RenderOptions pdf{};
  // How long the PDF page dialog may take over each thumbnail (tests lengthen it).
  std::chrono::milliseconds pdfThumbnailBound = kThumbnailBound;
  // Where a decoded picture's pixels come from, for tests that hand the decoder pixels marked in
  // advance (to see which ones it wrote): called with the picture's size after the pixel limit
  // is checked, it gives a bitmap of exactly that size, which the memory check does not count.
  // None: new memory of the picture's own (pixel_memory.h).
  std::function<gfx::Bitmap(int width, int height)> providePixels{};
};

// The kinds of file the loader tells apart by their first bytes.
enum class FileKind { kEmpty, kShort, kBmp, kPng, kJpeg, kTiff, kPdf, kUnknown };

// What `source` holds, judged by its first bytes as LoadPicture judges them: kEmpty only for a
// source that holds no byte, kShort for a file of 1 to 13 bytes, kPdf only when mayBePdf (a
// document is read from its file, not a source). Throws the source's read errors.
FileKind KindOfFile(Source& source, bool mayBePdf);

// Loads the picture at path, choosing the decoder by the file's first bytes. Nothing when the
// user cancelled a page choice. Throws gfx::GraphicsError with the user's message: besides the
// decoders' own, "Cannot open file <path>" when the path cannot be opened.
std::optional<gfx::Bitmap> LoadPicture(const std::string& path, PageChooser& chooser,
                                       const LoadLimits& limits = {});

// The same for bytes already at hand (a file in memory, for the fuzzer and the tests).
std::optional<gfx::Bitmap> LoadPictureFrom(Source& source, PageChooser& chooser,
                                           const LoadLimits& limits = {});

}  // namespace loader
