// The messages between the window and the PDF render helper, and how both sides frame them.
//
// Every message is a type, a payload length and the payload, all in this machine's byte order
// (both ends run on it). Nothing the helper sends is trusted: a reader refuses a payload longer
// than kMaxPayload before reading it, and every field is read through a bounds-checked cursor.
// Both sides include this file; it needs nothing but the standard library and POSIX.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pdfrender {

// The helper's descriptors: requests in, replies out, the document and the page's pixels.
inline constexpr int kRequestFd = 0;
inline constexpr int kReplyFd = 1;
inline constexpr int kDocumentFd = 3;
inline constexpr int kPixelsFd = 4;

enum class MessageType : std::uint32_t {
  // Window to helper.
  Open = 1,       // password: string
  Thumbnail = 2,  // page: u32
  Render = 3,     // page, dpi, width, height, first row, rows: u32 each; the helper renders
                  // those rows of the width x height picture into kPixelsFd
  // Helper to window.
  Pages = 10,            // count: u32, then count x (width, height) in points as f64
  NeedPassword = 11,     // nothing
  Invalid = 12,          // reason: string
  ThumbnailPixels = 13,  // width, height: u32, then width x height colour values
  Rendered = 14,         // nothing
  RenderFailed = 16,     // reason: string
};

// The helper's exit status when it ran out of the memory it may use.
inline constexpr int kExitOutOfMemory = 86;

inline constexpr int kMaxPages = 65536;
// A thumbnail is shown at most 256 pixels on a side, made at the screen's device pixel ratio so
// that it is sharp: up to 256 x the ratio, for ratios up to 4 (denser screens enlarge it).
inline constexpr int kMaxThumbnailPixelRatio = 4;
inline constexpr int kMaxThumbnailSide = 256 * kMaxThumbnailPixelRatio;
inline constexpr std::size_t kMaxReasonLength = 200;
inline constexpr std::size_t kMaxPasswordLength = 1024;
// Only the first 127 bytes of a password (its UTF-8) count for AES-256 encryption (revisions 5
// and 6), and only the first 32 for the older kinds; poppler copies a longer one of revision 6
// into a buffer sized for 127 bytes, so no more than these ever reach it.
inline constexpr std::size_t kPasswordBytesThatCount = 127;
// The largest message either side sends: the page sizes of the longest document, or the largest
// thumbnail.
inline constexpr std::uint32_t kMaxPayload =
    std::max<std::uint32_t>(4 + kMaxPages * 16, 8 + kMaxThumbnailSide * kMaxThumbnailSide * 4);
// Pages are at most 200 inches on a side at a user unit of 1; anything larger is refused.
inline constexpr double kMaxPagePoints = 14400.0;

// A page's size in points: the crop box with the page's rotation applied.
struct PageSize {
  double width = 0;
  double height = 0;
};

struct Message {
  MessageType type{};
  std::vector<std::byte> payload;
};

// Why an exchange failed. The window turns each into its own message.
class ChannelError : public std::runtime_error {
 public:
  enum class Kind { Closed, TimedOut, Malformed };
  ChannelError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

using Deadline = std::optional<std::chrono::steady_clock::time_point>;

// Writes or reads one whole message, waiting no later than the deadline (none: for ever).
// Throws ChannelError.
void WriteMessage(int fd, const Message& message, Deadline deadline);
Message ReadMessage(int fd, Deadline deadline);

// Building a payload.
class PayloadWriter {
 public:
  explicit PayloadWriter(MessageType type) { message_.type = type; }
  PayloadWriter& U32(std::uint32_t value);
  PayloadWriter& F64(double value);
  PayloadWriter& String(const std::string& text);
  PayloadWriter& Bytes(const void* data, std::size_t size);
  Message Take() { return std::move(message_); }

 private:
  Message message_;
};

// Reading a payload; every read past its end, and leftover bytes at Finish, throw Malformed.
class PayloadReader {
 public:
  explicit PayloadReader(const Message& message) : payload_(message.payload) {}
  std::uint32_t U32();
  double F64();
  std::string String(std::size_t maxLength);
  const std::byte* Bytes(std::size_t size);
  void Finish() const;

 private:
  const std::vector<std::byte>& payload_;
  std::size_t at_ = 0;
};

// The pixels across one side of a page `points` long at `dpi`, as the renderer makes them
// (the fraction of a pixel at the edge is a whole pixel); nothing when the size is not a finite
// number in (0, kMaxPagePoints] or dpi is not positive.
std::optional<int> PixelExtent(double points, int dpi);

// The bytes of `password` that count, for every kind of encryption.
std::string PasswordThatCounts(const std::string& password);

// A reason made fit to show: non-printable characters become '?', and it is cut to
// kMaxReasonLength characters.
std::string PrintableReason(const std::string& text);

}  // namespace pdfrender
