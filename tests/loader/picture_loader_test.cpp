// The loader's entry point: the decoder chosen by content, the texts for files no decoder
// takes, and the pixel and memory checks every picture passes before it is allocated.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "gfx/copy_on_write_bitmap.h"
#include "loader/bmp_decoder.h"
#include "loader/picture_allocation.h"
#include "loader/picture_loader.h"
#include "loader/source.h"
#include "tests/loader/loader_test_support.h"
#include "tests/support/bmp_samples.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/test_files.h"

namespace {

using loadertest::Bytes;
using loadertest::LoadBytes;
using loadertest::LoadError;
using loadertest::WithAvailableMemory;

const std::string kReadError = "Stream read error";
const std::string kNotValid = "Bitmap image is not valid";
const std::string kOutOfMemory = "Out of memory";

Bytes Padded(Bytes head, std::size_t size) {
  head.resize(size, 0);
  return head;
}

TEST(PictureLoader, ContentThatNoDecoderTakesOrThatIsTooShort) {
  const Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0};
  struct Case {
    const char* what;
    Bytes file;
    std::string error;
  };
  const Case cases[] = {
      {"one byte", {'B'}, kReadError},
      {"13 bytes of BMP signature", Padded({'B', 'M'}, 13), kReadError},
      {"13 bytes of PNG signature", Padded(png, 13), kReadError},
      {"13 bytes of JPEG signature", Padded(jpeg, 13), kReadError},
      {"14 zero bytes", Bytes(14, 0), kNotValid},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o', ',', ' ', 'w', 'o', 'r', 'l', 'd', '!', '\n'},
       kNotValid},
      {"BMP signature in lower case", Padded({'b', 'm'}, 64), kNotValid},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadError(c.file), c.error) << c.what;
}

TEST(PictureLoader, EmptyFileIsTheEmptyPicture) { EXPECT_TRUE(LoadBytes(Bytes{}).Empty()); }

// A file that reports a length of 0 is the empty picture only when it holds no byte: a /proc
// file gives text (no picture) or a read error, never the empty picture.
TEST(PictureLoader, AFileOfLengthZeroIsEmptyOnlyWhenItHoldsNoByte) {
  const testsupport::TemporaryFolder temporary;
  const std::string empty = (temporary.Path() / "empty.png").string();
  testsupport::WriteFileBytes(empty, {});
  loadertest::NoPageChooser chooser;
  const std::optional<gfx::Bitmap> loaded = loader::LoadPicture(empty, chooser);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->Empty());

  struct Case {
    const char* path;
    std::string error;
  };
  const Case cases[] = {{"/proc/self/status", kNotValid}, {"/proc/self/mem", kReadError}};
  for (const Case& c : cases) {
    loader::FileSource source(c.path);
    ASSERT_EQ(source.Size(), 0u) << c.path;
    EXPECT_EQ(testsupport::ErrorOf([&] { loader::LoadPicture(c.path, chooser); }), c.error)
        << c.path;
    EXPECT_EQ(testsupport::ErrorOf([&] { loader::LoadBmpFile(c.path); }), kReadError) << c.path;
  }
}

TEST(PictureLoader, BmpSamplesLoadThroughTheBmpDecoder) {
  for (const testsupport::BmpSample& s : testsupport::BmpSamples()) {
    EXPECT_TRUE(loadertest::SamePixels(LoadBytes(s.file), s.picture)) << s.name;
  }
}

TEST(PictureLoader, FilesOnDiskAndPathsThatCannotBeOpened) {
  const testsupport::TemporaryFolder temporary;
  const std::filesystem::path& folder = temporary.Path();
  const gfx::Bitmap picture = testsupport::DistinctColourPicture(5, 3);
  const std::string bmp = (folder / "picture.bmp").string();
  testsupport::WriteFileBytes(bmp, testsupport::EncodeBmp24(picture));
  loadertest::NoPageChooser chooser;

  const std::optional<gfx::Bitmap> loaded = loader::LoadPicture(bmp, chooser);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loadertest::SamePixels(*loaded, picture));
  const std::string missing = (folder / "missing.png").string();
  EXPECT_EQ(testsupport::ErrorOf([&] { loader::LoadPicture(missing, chooser); }),
            "Cannot open file " + missing);
  EXPECT_EQ(testsupport::ErrorOf([&] { loader::LoadPicture(folder.string(), chooser); }),
            "Cannot open file " + folder.string());
}

// A few bytes of run-length data can declare a picture of 4 GiB: the load must refuse it from
// the header when the system cannot give that much, before committing any of it.
TEST(PictureLoader, TinyRunLengthFileDeclaringAHugePictureIsRefusedWhenMemoryIsShort) {
  testsupport::BmpLayout layout;
  layout.bitsPerPixel = 8;
  layout.compression = testsupport::BmpCompression::kRle8;
  layout.palette = {gfx::clWhite};
  const Bytes file =
      testsupport::EncodeBmpWithData(layout, 32768, 32768, {0x00, 0x01});  // end of bitmap
  ASSERT_LT(file.size(), 100u);

  EXPECT_EQ(LoadError(file, WithAvailableMemory(std::uint64_t{1} << 30)), kOutOfMemory);

  loader::LoadLimits small = WithAvailableMemory(std::uint64_t{1} << 40);
  small.pixelLimit = std::uint64_t{32768} * 32767;
  EXPECT_EQ(LoadError(file, small), kNotValid);
}

TEST(PictureAllocation, PixelLimitAndAvailableMemoryAtTheirEdges) {
  const std::uint64_t pixels = 7 * 5;
  const std::uint64_t needed = loader::LoadedPictureBytes(7, 5);
  // The picture, four bytes a pixel, and a display copy of one tile (its table entry and, once
  // drawn on, the tile).
  EXPECT_EQ(needed, pixels * 4 + gfx::CopyOnWriteOverheadEstimate({7, 5}));
  EXPECT_LT(loader::LoadedPictureBytes(10000, 10000), std::uint64_t{10000} * 10000 * 4 * 11 / 10)
      << "a large picture's display copy costs a small part of the picture";

  loader::LoadLimits exact = WithAvailableMemory(needed);
  exact.pixelLimit = pixels;
  const gfx::Bitmap fits = loader::AllocatePicture(7, 5, exact);
  EXPECT_EQ(fits.Dimensions(), (gfx::Size{7, 5}));

  loader::LoadLimits tooFewPixels = exact;
  tooFewPixels.pixelLimit = pixels - 1;
  EXPECT_EQ(testsupport::ErrorOf([&] { loader::AllocatePicture(7, 5, tooFewPixels); }), kNotValid);
  loader::LoadLimits tooLittleMemory = exact;
  tooLittleMemory.availableMemory = [needed] { return needed - 1; };
  EXPECT_EQ(testsupport::ErrorOf([&] { loader::AllocatePicture(7, 5, tooLittleMemory); }),
            kOutOfMemory);

  const loader::LoadLimits unlimited{UINT64_MAX, [] { return UINT64_MAX; }};
  EXPECT_EQ(
      testsupport::ErrorOf([&] { loader::AllocatePicture(std::uint64_t{1} << 31, 1, unlimited); }),
      kNotValid);
  EXPECT_EQ(testsupport::ErrorOf([&] { loader::AllocatePicture(1, UINT64_MAX, unlimited); }),
            kNotValid);
}

TEST(PictureAllocation, SystemFigureIsReadAndPlausible) {
  const std::uint64_t available = loader::SystemAvailableMemory();
  EXPECT_GT(available, std::uint64_t{1} << 20);
}

}  // namespace
