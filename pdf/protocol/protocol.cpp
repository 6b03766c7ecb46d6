// Framing and bounded reading of the helper's messages, with a deadline on every wait.
#include "pdf/protocol/protocol.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

namespace pdfrender {
namespace {

using Clock = std::chrono::steady_clock;

// Waits until fd is ready for `events` or the deadline passes.
void WaitFor(int fd, short events, Deadline deadline) {
  // The time left is worked out again on each pass, so a poll interrupted by a signal (EINTR)
  // resumes without stretching the deadline.
  for (;;) {
    int timeoutMs = -1;
    if (deadline) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      if (left <= 0) throw ChannelError(ChannelError::Kind::TimedOut, "timed out");
      // duration_cast truncates, so 2.7 ms left counts as 2; the added millisecond lets poll wait
      // until the deadline has passed rather than wake just before it. The cap keeps the value
      // within int; no deadline leaves -1, which waits without limit.
      timeoutMs = static_cast<int>(std::min<long long>(left + 1, 1 << 30));
    }
    pollfd p{fd, events, 0};
    const int ready = poll(&p, 1, timeoutMs);
    // Any ready result returns, including a hang-up or error in revents; the read or write that
    // follows then reports it.
    if (ready > 0) return;
    // A result of 0 means poll timed out, and the loop goes back to throw TimedOut once the
    // deadline has passed.
    if (ready < 0 && errno != EINTR) throw ChannelError(ChannelError::Kind::Closed, "poll failed");
  }
}

void WriteAll(int fd, const std::byte* data, std::size_t size, Deadline deadline) {
  while (size > 0) {
    WaitFor(fd, POLLOUT, deadline);
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      // EAGAIN can come from a non-blocking descriptor that poll reported ready; the loop goes
      // back to waiting.
      if (errno == EINTR || errno == EAGAIN) continue;
      throw ChannelError(ChannelError::Kind::Closed, "the other side closed the channel");
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void ReadAll(int fd, std::byte* data, std::size_t size, Deadline deadline) {
  while (size > 0) {
    WaitFor(fd, POLLIN, deadline);
    const ssize_t n = read(fd, data, size);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      throw ChannelError(ChannelError::Kind::Closed, "reading the channel failed");
    }
    // End of file before all the requested bytes have arrived means the other side closed partway
    // through a message.
    if (n == 0) throw ChannelError(ChannelError::Kind::Closed, "the other side closed the channel");
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace

void WriteMessage(int fd, const Message& message, Deadline deadline) {
  // The header is two 32-bit words in this machine's byte order: the type, then the payload
  // length.
  std::uint32_t header[2] = {static_cast<std::uint32_t>(message.type),
                             static_cast<std::uint32_t>(message.payload.size())};
  WriteAll(fd, reinterpret_cast<const std::byte*>(header), sizeof header, deadline);
  WriteAll(fd, message.payload.data(), message.payload.size(), deadline);
}

Message ReadMessage(int fd, Deadline deadline) {
  std::uint32_t header[2];
  ReadAll(fd, reinterpret_cast<std::byte*>(header), sizeof header, deadline);
  // The length is checked before the resize, so a bad header cannot make the reader allocate more
  // than kMaxPayload bytes. The type is not checked here; callers compare it.
  if (header[1] > kMaxPayload) {
    throw ChannelError(ChannelError::Kind::Malformed, "message longer than allowed");
  }
  Message message;
  message.type = static_cast<MessageType>(header[0]);
  message.payload.resize(header[1]);
  ReadAll(fd, message.payload.data(), message.payload.size(), deadline);
  return message;
}

PayloadWriter& PayloadWriter::U32(std::uint32_t value) { return Bytes(&value, sizeof value); }
PayloadWriter& PayloadWriter::F64(double value) { return Bytes(&value, sizeof value); }
PayloadWriter& PayloadWriter::String(const std::string& text) {
  U32(static_cast<std::uint32_t>(text.size()));
  return Bytes(text.data(), text.size());
}
PayloadWriter& PayloadWriter::Bytes(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::byte*>(data);
  message_.payload.insert(message_.payload.end(), bytes, bytes + size);
  return *this;
}

const std::byte* PayloadReader::Bytes(std::size_t size) {
  // Comparing against what remains, rather than adding size to at_, cannot overflow; at_ never
  // passes the payload's size.
  if (size > payload_.size() - at_) {
    throw ChannelError(ChannelError::Kind::Malformed, "message shorter than its fields");
  }
  const std::byte* start = payload_.data() + at_;
  at_ += size;
  return start;
}
std::uint32_t PayloadReader::U32() {
  std::uint32_t value;
  std::memcpy(&value, Bytes(sizeof value), sizeof value);
  return value;
}
double PayloadReader::F64() {
  double value;
  std::memcpy(&value, Bytes(sizeof value), sizeof value);
  return value;
}
std::string PayloadReader::String(std::size_t maxLength) {
  // The length prefix is checked against maxLength first, then Bytes checks it against the bytes
  // that remain.
  const std::uint32_t length = U32();
  if (length > maxLength) throw ChannelError(ChannelError::Kind::Malformed, "text too long");
  const std::byte* start = Bytes(length);
  return std::string(reinterpret_cast<const char*>(start), length);
}
void PayloadReader::Finish() const {
  if (at_ != payload_.size()) {
    throw ChannelError(ChannelError::Kind::Malformed, "message longer than its fields");
  }
}

std::optional<int> PixelExtent(double points, int dpi) {
  if (!std::isfinite(points) || points <= 0 || points > kMaxPagePoints || dpi <= 0) {
    return std::nullopt;
  }
  // A size that is a whole number of pixels up to rounding noise is not one pixel more.
  const double pixels = std::ceil(points * dpi / 72.0 - 1e-6);
  // ceil gives 0 only when the exact extent is at most 1e-6 pixels; the max turns that case into
  // 1.
  return static_cast<int>(std::max(1.0, pixels));
}

std::string PasswordThatCounts(const std::string& password) {
  // A password shorter than the limit is returned whole.
  return password.substr(0, kPasswordBytesThatCount);
}

std::string PrintableReason(const std::string& text) {
  std::string out = text.substr(0, kMaxReasonLength);
  for (char& c : out) {
    // Where char is signed, bytes from 0x80 upward are negative and fail the first test, so each
    // byte of a UTF-8 character becomes its own '?'.
    if (c < 0x20 || c > 0x7e) c = '?';
  }
  return out;
}

}  // namespace pdfrender
