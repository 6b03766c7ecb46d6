// Reading and checking a TIFF directory's pixel layout and its strips or tiles.
#include "loader/tiff_layout.h"

#include <string>

#include "gfx/error.h"
#include "loader/orientation.h"

namespace loader::tiff {
namespace {

// Colour and alpha with room for a few more channels (spot colours, masks) that are skipped.
constexpr int kMaxSamplesPerPixel = 16;

// The codes accepted before libtiff decodes anything; ReadLayout refuses any other with its number
// in the message.
bool SupportedCompression(std::uint16_t c) {
  switch (c) {
    case COMPRESSION_NONE:
    case COMPRESSION_PACKBITS:
    case COMPRESSION_LZW:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
    case COMPRESSION_JPEG:
      return true;
    default:
      return false;
  }
}

// TIFFGetFieldDefaulted fills in the tag's default when the directory lacks the tag. When even
// that fails, v stays 0, which ReadLayout either refuses (compression, sample format, bits, ink
// set) or reads as the plain case (orientation 1, one plane).
std::uint16_t Field16(TIFF* t, ttag_t tag) {
  std::uint16_t v = 0;
  TIFFGetFieldDefaulted(t, tag, &v);
  return v;
}

// Rounds up: 10 rows at 4 rows per strip need (10 + 3) / 4 = 3 strips. b is never 0 here, since
// ReadLayout refuses empty tiles and sets rowsPerStrip to at least 1.
std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

// Sets the model and how many leading samples carry colour. samplesPerPixel must be read first,
// since the YCbCr case checks it.
void ReadModel(TIFF* t, std::uint16_t photometric, std::uint16_t compression, TiffLayout& l) {
  switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
      l.model = ColourModel::kMinIsWhite;
      l.colourSamples = 1;
      return;
    case PHOTOMETRIC_MINISBLACK:
      l.model = ColourModel::kMinIsBlack;
      l.colourSamples = 1;
      return;
    case PHOTOMETRIC_PALETTE:
      l.model = ColourModel::kPalette;
      l.colourSamples = 1;
      return;
    case PHOTOMETRIC_RGB:
      l.model = ColourModel::kRgb;
      l.colourSamples = 3;
      return;
    case PHOTOMETRIC_SEPARATED:
      if (Field16(t, TIFFTAG_INKSET) != INKSET_CMYK)
        throw gfx::TiffImageNotValid("only CMYK inks are supported");
      l.model = ColourModel::kCmyk;
      l.colourSamples = 4;
      return;
    case PHOTOMETRIC_YCBCR:
      if (compression != COMPRESSION_JPEG) {
        throw gfx::TiffImageNotValid("YCbCr is supported only with JPEG compression");
      }
      // libtiff's JPEG codec then converts to RGB and upsamples the chroma itself.
      if (!TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB)) {
        throw gfx::TiffImageNotValid("YCbCr cannot be converted");
      }
      if (l.samplesPerPixel != 3) throw gfx::TiffImageNotValid("YCbCr needs 3 samples per pixel");
      l.model = ColourModel::kRgb;
      l.colourSamples = 3;
      return;
    default:
      throw gfx::TiffImageNotValid("photometric " + std::to_string(photometric) +
                                   " is not supported");
  }
}

// Takes the first extra sample marked as alpha. Extra samples are numbered after the colour ones,
// so RGB plus one alpha puts alpha at sample 3. The bound on samplesPerPixel keeps alphaSample
// inside the pixel; any other extra samples stay unused.
void ReadAlpha(TIFF* t, TiffLayout& l) {
  std::uint16_t count = 0;
  std::uint16_t* types = nullptr;
  if (!TIFFGetFieldDefaulted(t, TIFFTAG_EXTRASAMPLES, &count, &types) || !types) return;
  for (int i = 0; i < count && l.colourSamples + i < l.samplesPerPixel; ++i) {
    if (types[i] == EXTRASAMPLE_ASSOCALPHA || types[i] == EXTRASAMPLE_UNASSALPHA) {
      l.alphaSample = l.colourSamples + i;
      l.alpha = types[i] == EXTRASAMPLE_ASSOCALPHA ? Alpha::kAssociated : Alpha::kUnassociated;
      return;
    }
  }
}

// Copies 2^bitsPerSample entries per channel, 256 for 8-bit samples, so every index a sample can
// hold has an entry.
void ReadPalette(TIFF* t, TiffLayout& l) {
  std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
  if (!TIFFGetField(t, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b) {
    throw gfx::TiffImageNotValid("the palette is missing");
  }
  const std::size_t n = std::size_t{1} << l.bitsPerSample;
  l.red.assign(r, r + n);
  l.green.assign(g, g + n);
  l.blue.assign(b, b + n);
}

}  // namespace

// The cast to int holds because ReadLayout refuses a width or height above 0x7FFFFFFF.
gfx::Size TiffLayout::Upright() const {
  return OrientedSize(orientation, {static_cast<int>(width), static_cast<int>(height)});
}

// Reads the directory libtiff has selected, so a page must be selected first. bitsPerSample is
// checked before ReadPalette shifts by it, and samplesPerPixel is read before ReadModel uses it.
TiffLayout ReadLayout(TiffFile& file) {
  TIFF* t = file.Handle();
  TiffLayout l;
  const std::uint16_t compression = Field16(t, TIFFTAG_COMPRESSION);
  if (!SupportedCompression(compression)) {
    throw gfx::TiffImageNotValid("compression " + std::to_string(compression) +
                                 " is not supported");
  }
  if (!TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &l.width) ||
      !TIFFGetField(t, TIFFTAG_IMAGELENGTH, &l.height) || l.width == 0 || l.height == 0) {
    throw gfx::TiffImageNotValid("the picture has no pixels");
  }
  if (l.width > 0x7FFFFFFF || l.height > 0x7FFFFFFF)
    throw gfx::TiffImageNotValid("the picture is too large");
  const std::uint16_t format = Field16(t, TIFFTAG_SAMPLEFORMAT);
  if (format != SAMPLEFORMAT_UINT && format != SAMPLEFORMAT_VOID) {
    throw gfx::TiffImageNotValid("sample format " + std::to_string(format) + " is not supported");
  }
  l.bitsPerSample = Field16(t, TIFFTAG_BITSPERSAMPLE);
  switch (l.bitsPerSample) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
      break;
    default:
      throw gfx::TiffImageNotValid(std::to_string(l.bitsPerSample) +
                                   " bits per sample are not supported");
  }
  l.samplesPerPixel = Field16(t, TIFFTAG_SAMPLESPERPIXEL);
  if (l.samplesPerPixel > kMaxSamplesPerPixel) {
    throw gfx::TiffImageNotValid(std::to_string(l.samplesPerPixel) +
                                 " samples per pixel are not supported");
  }
  std::uint16_t photometric = 0;
  if (!TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric)) {
    throw gfx::TiffImageNotValid("the photometric interpretation is missing");
  }
  ReadModel(t, photometric, compression, l);
  // Every model has at least one colour sample, so this also refuses 0 samples per pixel; RGB with
  // 2 samples is refused here.
  if (l.samplesPerPixel < l.colourSamples) {
    throw gfx::TiffImageNotValid(std::to_string(l.samplesPerPixel) +
                                 " samples per pixel are too few for photometric " +
                                 std::to_string(photometric));
  }
  ReadAlpha(t, l);
  if (l.model == ColourModel::kPalette) ReadPalette(t, l);
  // A single sample is one plane either way, so it is read as interleaved.
  l.separatePlanes =
      Field16(t, TIFFTAG_PLANARCONFIG) == PLANARCONFIG_SEPARATE && l.samplesPerPixel > 1;
  const std::uint16_t orientation = Field16(t, TIFFTAG_ORIENTATION);
  // Values outside 1 to 8 are read as 1 rather than refused.
  l.orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
  l.tiled = TIFFIsTiled(t) != 0;
  if (l.tiled) {
    TIFFGetField(t, TIFFTAG_TILEWIDTH, &l.tileWidth);
    TIFFGetField(t, TIFFTAG_TILELENGTH, &l.tileHeight);
    if (l.tileWidth == 0 || l.tileHeight == 0)
      throw gfx::TiffImageNotValid("the tiles have no pixels");
  } else {
    std::uint32_t rows = 0;
    TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &rows);
    // A RowsPerStrip of 0, or one above the height, means one strip for the whole picture: a
    // height of 100 with 500 rows per strip gives 100.
    l.rowsPerStrip = rows == 0 || rows > l.height ? l.height : rows;
  }
  return l;
}

// Checks before any pixel is decoded that the count of strips or tiles matches the layout and that
// each lies wholly inside the file. A tiled 1000 × 500 page with 256 × 256 tiles and three
// separate planes needs 4 × 2 × 3 = 24.
void CheckStriles(TiffFile& file, const TiffLayout& l) {
  TIFF* t = file.Handle();
  const std::uint64_t planes = l.separatePlanes ? static_cast<std::uint64_t>(l.samplesPerPixel) : 1;
  const std::uint64_t expected =
      l.tiled ? CeilDiv(l.width, l.tileWidth) * CeilDiv(l.height, l.tileHeight) * planes
              : CeilDiv(l.height, l.rowsPerStrip) * planes;
  const char* what = l.tiled ? "tiles" : "strips";
  const std::uint64_t count = l.tiled ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
  if (count != expected) {
    throw gfx::TiffImageNotValid("the picture needs " + std::to_string(expected) + " " + what +
                                 " but has " + std::to_string(count));
  }
  const std::uint64_t size = file.FileSize();
  // Bounds the loop below by the file's length, so a huge claimed count over a small file fails at
  // once.
  if (count > size)
    throw gfx::TiffImageNotValid(std::to_string(count) + " " + what + " cannot fit in the file");
  // Cleared so that Fail below reports the message of a failing lookup, not an earlier one.
  file.ClearError();
  for (std::uint64_t i = 0; i < count; ++i) {
    int failed = 0;
    const std::uint64_t offset =
        TIFFGetStrileOffsetWithErr(t, static_cast<std::uint32_t>(i), &failed);
    const std::uint64_t bytes =
        failed ? 0 : TIFFGetStrileByteCountWithErr(t, static_cast<std::uint32_t>(i), &failed);
    if (failed) file.Fail(std::string("the ") + what + " cannot be located");
    // Written as a subtraction so that offset + bytes cannot overflow. With a size of 1000, 300
    // bytes at offset 800 give 800 > 700 and are refused.
    if (bytes > size || offset > size - bytes) throw gfx::StreamReadError();
  }
  // A lookup may read the offset tables from the source; a read failure that libtiff took for the
  // end of the file is thrown here.
  file.RethrowSourceFailure();
}

// True for a directory marked as a reduced-resolution copy or a mask, by the SubfileType bits or
// by the older tag's reduced-image value.
bool IsSubfile(TiffFile& file) {
  TIFF* t = file.Handle();
  std::uint32_t type = 0;
  if (TIFFGetField(t, TIFFTAG_SUBFILETYPE, &type) &&
      (type & (FILETYPE_REDUCEDIMAGE | FILETYPE_MASK)) != 0) {
    return true;
  }
  std::uint16_t oldType = 0;
  return TIFFGetField(t, TIFFTAG_OSUBFILETYPE, &oldType) && oldType == OFILETYPE_REDUCEDIMAGE;
}

}  // namespace loader::tiff
