// The exception every layer below the window throws, and the one place the texts of its messages
// are spelled. Each message is the exact text the user sees in the error box, so a thrower takes
// its error from here rather than writing the text again: the graphics layer's memory code, the
// loader's decoders and the PDF client all include this header.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace gfx {

class GraphicsError : public std::runtime_error {
 public:
  explicit GraphicsError(const std::string& message) : std::runtime_error(message) {}
};

// The pixels, a buffer or a decoder's working memory cannot be had.
inline GraphicsError OutOfMemory() { return GraphicsError("Out of memory"); }

// A file ends inside a part that must be read whole, or reading it fails.
inline GraphicsError StreamReadError() { return GraphicsError("Stream read error"); }

// A file no decoder accepts, a BMP header or format not accepted, a picture past the pixel
// limit, or a bitmap asked for with a negative side.
inline GraphicsError BitmapImageNotValid() { return GraphicsError("Bitmap image is not valid"); }

// `path` cannot be opened for reading, or names anything but a regular file.
inline GraphicsError CannotOpenFile(const std::string& path) {
  return GraphicsError("Cannot open file " + path);
}

// A PNG, JPEG or TIFF file that its library, or a check of ours before it, finds damaged or of a
// kind not read; `reason` says which (the library's own short message, or ours).
inline GraphicsError PngImageNotValid(std::string_view reason) {
  return GraphicsError("PNG image is not valid: " + std::string(reason));
}
inline GraphicsError JpegImageNotValid(std::string_view reason) {
  return GraphicsError("JPEG image is not valid: " + std::string(reason));
}
inline GraphicsError TiffImageNotValid(std::string_view reason) {
  return GraphicsError("TIFF image is not valid: " + std::string(reason));
}

}  // namespace gfx
