// The JPEG test writer and reference reader on libjpeg. Errors leave through a longjmp to the
// caller's frame, which holds only plain data at that point, then become exceptions.
#include "tests/support/jpeg_writer.h"

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/bmp_samples.h"

namespace testsupport {
namespace {

// Keeps libjpeg's error manager as the first member, so the `err` pointer libjpeg hands back can
// be cast to the whole struct to reach the jump buffer.
struct ErrorJump {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// Stands in for libjpeg's default error exit, which ends the process; the jump returns to the
// caller's setjmp instead, which turns it into an exception.
[[noreturn]] void JumpOut(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

// Drops warnings and trace output so tests print nothing.
void Silent(j_common_ptr, int) {}

// Builds one scanline of interleaved samples in the component order set up by EncodeJpeg: 1, 3 or
// 4 bytes per pixel depending on `layout.colour`.
std::vector<std::uint8_t> Samples(const gfx::Bitmap& picture, const JpegLayout& layout, int y) {
  std::vector<std::uint8_t> row;
  for (int x = 0; x < picture.Width(); ++x) {
    const gfx::Colour c = picture.Pixel(x, y);
    const int r = gfx::RedOf(c), g = gfx::GreenOf(c), b = gfx::BlueOf(c);
    switch (layout.colour) {
      case JpegColour::kGrey:
        row.push_back(static_cast<std::uint8_t>(g));
        break;
      case JpegColour::kYCbCr:
      case JpegColour::kRgb:
        row.insert(row.end(), {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                               static_cast<std::uint8_t>(b)});
        break;
      case JpegColour::kCmyk:
      case JpegColour::kYcck: {
        // K is taken from the brightest channel, and each ink is what remains after dividing the
        // channel by 255 - K. For example, (200, 100, 50) gives K 55 and inks 0, 128 and 191;
        // DecodeJpegAsStored maps those back to 200, 100 and 50.
        const int k = 255 - std::max({r, g, b});
        const auto ink = [k](int light) {
          // Pure black gives K 255, which would divide by zero, so its colour inks are 0.
          return k == 255 ? 0 : static_cast<int>(std::lround(255.0 - light * 255.0 / (255 - k)));
        };
        int inks[4] = {ink(r), ink(g), ink(b), k};
        for (int v : inks)
          row.push_back(static_cast<std::uint8_t>(layout.adobeInverted ? 255 - v : v));
        break;
      }
    }
  }
  return row;
}

}  // namespace

// Compresses `picture` into an in-memory JPEG in the colour space, sampling, coding and APP1
// blocks that `layout` asks for.
std::vector<std::uint8_t> EncodeJpeg(const gfx::Bitmap& picture, const JpegLayout& layout) {
  jpeg_compress_struct info{};
  ErrorJump errors{};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  info.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = JumpOut;
  errors.mgr.emit_message = Silent;
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_compress(&info);
    // The buffer comes from jpeg_mem_dest, and it is released with free, not delete.
    std::free(buffer);
    throw std::runtime_error("libjpeg could not write the test picture");
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(picture.Width());
  info.image_height = static_cast<JDIMENSION>(picture.Height());
  switch (layout.colour) {
    case JpegColour::kGrey:
      info.input_components = 1;
      info.in_color_space = JCS_GRAYSCALE;
      break;
    case JpegColour::kYCbCr:
    case JpegColour::kRgb:
      info.input_components = 3;
      info.in_color_space = JCS_RGB;
      break;
    case JpegColour::kCmyk:
    case JpegColour::kYcck:
      info.input_components = 4;
      info.in_color_space = JCS_CMYK;
      break;
  }
  // Must follow the input colour space, because the defaults derive the stored colour space and
  // tables from it.
  jpeg_set_defaults(&info);
  // Overrides the default conversion: kRgb stores RGB as it is, and kYcck converts CMYK to YCCK.
  if (layout.colour == JpegColour::kRgb) jpeg_set_colorspace(&info, JCS_RGB);
  if (layout.colour == JpegColour::kYcck) jpeg_set_colorspace(&info, JCS_YCCK);
  if (layout.colour == JpegColour::kCmyk || layout.colour == JpegColour::kYcck) {
    // Set after the colour space calls, which turn the Adobe marker on for CMYK and YCCK. This
    // lets the plain CMYK sample omit both the marker and the inversion.
    info.write_Adobe_marker = layout.adobeInverted ? TRUE : FALSE;
  }
  // TRUE limits the quantisation tables to baseline values.
  jpeg_set_quality(&info, layout.quality, TRUE);
  if (layout.colour == JpegColour::kYCbCr) {
    // Only the luma factors change and chroma stays 1x1, so 2x2 gives 4:2:0, 2x1 gives 4:2:2 and
    // 1x1 gives 4:4:4.
    info.comp_info[0].h_samp_factor = layout.hSampling;
    info.comp_info[0].v_samp_factor = layout.vSampling;
  }
  if (layout.progressive) jpeg_simple_progression(&info);
  info.arith_code = layout.arithmetic ? TRUE : FALSE;
  info.restart_in_rows = layout.restartRows;
  jpeg_start_compress(&info, TRUE);
  // Markers must be written after the compressor starts and before the first scanline. JPEG_APP0 +
  // 1 is APP1, written in the order of `layout.app1`.
  for (const auto& block : layout.app1) {
    jpeg_write_marker(&info, JPEG_APP0 + 1, block.data(), static_cast<unsigned>(block.size()));
  }
  for (int y = 0; y < picture.Height(); ++y) {
    std::vector<std::uint8_t> row = Samples(picture, layout, y);
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<std::uint8_t> file(buffer, buffer + size);
  std::free(buffer);
  return file;
}

// Decodes with libjpeg to the colours as stored, for comparison with the decoder under test. CMYK
// and YCCK files are kept as four channels and converted to RGB here.
gfx::Bitmap DecodeJpegAsStored(const std::vector<std::uint8_t>& file) {
  jpeg_decompress_struct info{};
  ErrorJump errors{};
  info.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = JumpOut;
  errors.mgr.emit_message = Silent;
  // The row buffer and the bitmap live on the heap, so the frame that setjmp returns to holds only
  // pointers, and the error path can delete both.
  std::vector<std::uint8_t>* row = new std::vector<std::uint8_t>;
  gfx::Bitmap* out = new gfx::Bitmap;
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&info);
    delete row;
    delete out;
    throw std::runtime_error("libjpeg could not read the test picture");
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&info, TRUE);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  // Any Adobe marker is taken to mean inverted CMYK values, which matches how EncodeJpeg writes
  // them.
  const bool inverted = info.saw_Adobe_marker;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  // Uses the slow, accurate integer DCT so the reference pixels are the same from run to run.
  info.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&info);
  *out = gfx::Bitmap(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                     gfx::clBlack);
  row->resize(static_cast<std::size_t>(info.output_width) * info.output_components);
  while (info.output_scanline < info.output_height) {
    const int y = static_cast<int>(info.output_scanline);
    JSAMPROW rows[] = {row->data()};
    jpeg_read_scanlines(&info, rows, 1);
    for (int x = 0; x < out->Width(); ++x) {
      const std::uint8_t* s = row->data() + static_cast<std::size_t>(x) * info.output_components;
      if (!cmyk) {
        out->SetPixel(x, y, gfx::MakeColour(s[0], s[1], s[2]));
        continue;
      }
      double ink[4];
      for (int i = 0; i < 4; ++i) ink[i] = inverted ? 255 - s[i] : s[i];
      const auto light = [&](double v) {
        // Inverts Samples' ink formula: a channel is (255 - ink) scaled by (255 - K) / 255,
        // rounded.
        return static_cast<int>(std::lround((255 - v) * (255 - ink[3]) / 255));
      };
      out->SetPixel(x, y, gfx::MakeColour(light(ink[0]), light(ink[1]), light(ink[2])));
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  gfx::Bitmap result = std::move(*out);
  delete row;
  delete out;
  return result;
}

// Builds an APP1 payload: "Exif" and two zeros, then a TIFF header in the chosen byte order, then
// one directory with two entries and no next directory. Offsets count from the TIFF header, so the
// directory starts at 8.
std::vector<std::uint8_t> ExifWithOrientation(int orientation, bool bigEndian) {
  std::vector<std::uint8_t> b;
  const auto put = [&](std::initializer_list<int> bytes) {
    for (int v : bytes) b.push_back(static_cast<std::uint8_t>(v));
  };
  put({'E', 'x', 'i', 'f', 0, 0});
  const auto put16 = [&](int v) {
    if (bigEndian) {
      // Assumes 0 <= v <= 65535; the orientation here is 1 to 8.
      put({v >> 8, v & 0xFF});
    } else {
      put({v & 0xFF, v >> 8});
    }
  };
  const auto put32 = [&](std::uint32_t v) {
    if (bigEndian) {
      put16(static_cast<int>(v >> 16));
      put16(static_cast<int>(v & 0xFFFF));
    } else {
      put16(static_cast<int>(v & 0xFFFF));
      put16(static_cast<int>(v >> 16));
    }
  };
  put(bigEndian ? std::initializer_list<int>{'M', 'M'} : std::initializer_list<int>{'I', 'I'});
  put16(42);
  put32(8);
  put16(2);  // entries
  // ImageDescription (ASCII, 4 bytes held in the entry), then Orientation.
  put16(0x010E);
  put16(2);
  // Four ASCII bytes fit in the entry's 4-byte value field, so no data area follows the directory.
  put32(4);
  put({'p', 'a', 'g', 0});
  put16(0x0112);
  put16(3);
  put32(1);
  put16(orientation);
  // A single SHORT fills the first half of the value field; the other two bytes are zero padding.
  put16(0);
  put32(0);  // no next directory
  return b;
}

// Gives one shared gradient picture, encoded under each layout variant, named for the case it
// covers.
std::vector<JpegSample> JpegSamples() {
  // Smooth colours keep the lossy round trip close; 17 x 13 leaves partial MCUs at 4:2:0.
  gfx::Bitmap picture(17, 13, gfx::clBlack);
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      // Every channel stays within 0..255: red runs 40..200, green 60..204 and blue 72..200.
      picture.SetPixel(x, y, gfx::MakeColour(40 + x * 10, 60 + y * 12, 200 - x * 5 - y * 4));
    }
  }
  std::vector<JpegSample> samples;
  const auto add = [&](std::string name, JpegLayout layout) {
    samples.push_back({std::move(name), std::move(layout), picture, {}});
  };
  const auto with = [](auto change) {
    JpegLayout l;
    change(l);
    return l;
  };
  add("ycbcr420", {});
  add("ycbcr422", with([](JpegLayout& l) { l.vSampling = 1; }));
  add("ycbcr444", with([](JpegLayout& l) { l.hSampling = l.vSampling = 1; }));
  add("grey", with([](JpegLayout& l) { l.colour = JpegColour::kGrey; }));
  add("rgb", with([](JpegLayout& l) { l.colour = JpegColour::kRgb; }));
  add("cmyk-adobe", with([](JpegLayout& l) { l.colour = JpegColour::kCmyk; }));
  add("cmyk-plain", with([](JpegLayout& l) {
        l.colour = JpegColour::kCmyk;
        l.adobeInverted = false;
      }));
  add("ycck-adobe", with([](JpegLayout& l) { l.colour = JpegColour::kYcck; }));
  add("progressive", with([](JpegLayout& l) { l.progressive = true; }));
  add("progressive-grey", with([](JpegLayout& l) {
        l.colour = JpegColour::kGrey;
        l.progressive = true;
      }));
  add("progressive-cmyk", with([](JpegLayout& l) {
        l.colour = JpegColour::kCmyk;
        l.progressive = true;
      }));
  add("arithmetic", with([](JpegLayout& l) { l.arithmetic = true; }));
  add("restarts", with([](JpegLayout& l) { l.restartRows = 1; }));
  for (int orientation = 1; orientation <= 8; ++orientation) {
    add("exif-orientation" + std::to_string(orientation), with([orientation](JpegLayout& l) {
          // Even orientations are written big-endian and odd ones little-endian, so both byte
          // orders are covered.
          l.app1 = {ExifWithOrientation(orientation, orientation % 2 == 0)};
        }));
  }
  add("exif-orientation6-progressive", with([](JpegLayout& l) {
        l.progressive = true;
        l.app1 = {ExifWithOrientation(6, false)};
      }));
  // Only the first EXIF block counts; other APP1 blocks (XMP here) are skipped.
  add("xmp-then-exif8-then-exif3", with([](JpegLayout& l) {
        const std::string xmp = "http://ns.adobe.com/xap/1.0/";
        l.app1 = {std::vector<std::uint8_t>(xmp.begin(), xmp.end()), ExifWithOrientation(8, false),
                  ExifWithOrientation(3, false)};
      }));
  // Encoding runs only after all layouts are collected, so each file matches its own sample's
  // layout and picture.
  for (JpegSample& s : samples) s.file = EncodeJpeg(s.picture, s.layout);
  return samples;
}

}  // namespace testsupport
