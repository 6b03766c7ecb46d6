// The helper's message framing and field checks, and the sizes the window computes itself.
#include "pdf/protocol/protocol.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>

#include "pdf/client/shared_pixels.h"

namespace pdfrender {
namespace {

// Owns both ends of a plain pipe. The destructor closes the read end always and the write end only
// while it is not -1, so a test that closes the write end itself must set it to -1 first.
struct PipeEnds {
  int read = -1, write = -1;
  PipeEnds() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    read = fds[0];
    write = fds[1];
  }
  ~PipeEnds() {
    close(read);
    if (write >= 0) close(write);
  }
};

// Runs `work` and returns the kind of the ChannelError it throws. If nothing is thrown, the test
// is marked failed and Closed is returned, so a case expecting Closed cannot pass by accident.
ChannelError::Kind KindOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const ChannelError& error) {
    return error.kind();
  }
  ADD_FAILURE() << "no ChannelError";
  return ChannelError::Kind::Closed;
}

TEST(PixelExtent, IsTheRenderersSizeAndRefusesImpossiblePages) {
  EXPECT_EQ(PixelExtent(72, 300), 300);
  // 595.276 * 300 / 72 is about 2480.3, and the part pixel rounds up to 2481; likewise 0.1 pt at
  // 72 dpi gives 1.
  EXPECT_EQ(PixelExtent(595.276, 300), 2481);  // A4 width: the last part pixel counts
  EXPECT_EQ(PixelExtent(612, 72), 612);
  EXPECT_EQ(PixelExtent(0.1, 72), 1);
  EXPECT_EQ(PixelExtent(kMaxPagePoints, 1200), 240000);
  for (double bad :
       {0.0, -1.0, kMaxPagePoints * 1.01, std::nan(""), std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(PixelExtent(bad, 300)) << bad;
  }
  EXPECT_FALSE(PixelExtent(100, 0));
}

TEST(PictureBytes, RefusesSizesThatOverflow) {
  // 3 x 2 pixels at 4 bytes each is 24 bytes; a zero or negative side gives no size.
  EXPECT_EQ(PictureBytes(3, 2), 24u);
  EXPECT_EQ(PictureBytes(240000, 240000), std::size_t{240000} * 240000 * 4);
  EXPECT_FALSE(PictureBytes(0, 5));
  EXPECT_FALSE(PictureBytes(5, -1));
}

TEST(SharedPixels, CannotBeResizedOnceMade) {
  SharedPixels pixels(4, 3);
  EXPECT_EQ(pixels.Bytes(), 48u);
  // Both shrinking and growing the descriptor fail, so the helper cannot change the size the
  // window maps.
  EXPECT_NE(ftruncate(pixels.Fd(), 16), 0);
  EXPECT_NE(ftruncate(pixels.Fd(), 4096), 0);
  // Four bytes written at offset 4 land in pixel (1, 0), and the first byte written ends up as the
  // lowest byte of the colour.
  ASSERT_EQ(pwrite(pixels.Fd(), "\x11\x22\x33\x00", 4, 4), 4);
  const gfx::Bitmap bitmap = pixels.TakeBitmap();
  EXPECT_EQ(bitmap.Dimensions(), (gfx::Size{4, 3}));
  EXPECT_EQ(bitmap.Pixel(1, 0), 0x00332211u);
  EXPECT_EQ(bitmap.Pixel(0, 0), 0u);
}

TEST(Messages, RoundTripAndRefuseBadFraming) {
  {
    PipeEnds pipe;
    WriteMessage(pipe.write, PayloadWriter(MessageType::Pages).U32(7).F64(2.5).String("abc").Take(),
                 std::nullopt);
    const Message message = ReadMessage(pipe.read, std::nullopt);
    EXPECT_EQ(message.type, MessageType::Pages);
    PayloadReader reader(message);
    EXPECT_EQ(reader.U32(), 7u);
    EXPECT_EQ(reader.F64(), 2.5);
    EXPECT_EQ(reader.String(3), "abc");
    reader.Finish();
  }
  {
    // A length past the bound is refused before anything is read or allocated.
    PipeEnds pipe;
    // The header is the type, then the payload length, 8 bytes in all.
    const std::uint32_t header[2] = {10, kMaxPayload + 1};
    ASSERT_EQ(write(pipe.write, header, sizeof header), 8);
    EXPECT_EQ(KindOf([&] { ReadMessage(pipe.read, std::nullopt); }), ChannelError::Kind::Malformed);
  }
  {
    PipeEnds pipe;
    // The header promises 100 payload bytes that never come, so the 50 ms deadline ends the read.
    const std::uint32_t header[2] = {10, 100};
    ASSERT_EQ(write(pipe.write, header, sizeof header), 8);
    EXPECT_EQ(KindOf([&] {
                ReadMessage(pipe.read,
                            std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
              }),
              ChannelError::Kind::TimedOut);
    close(pipe.write);
    // This stops the destructor from closing the descriptor a second time.
    pipe.write = -1;
    EXPECT_EQ(KindOf([&] { ReadMessage(pipe.read, std::nullopt); }), ChannelError::Kind::Closed);
  }
  {
    const Message message = PayloadWriter(MessageType::Invalid).String("too long").U32(1).Take();
    PayloadReader reader(message);
    // A string longer than the bound given to String is refused.
    EXPECT_EQ(KindOf([&] { reader.String(3); }), ChannelError::Kind::Malformed);
    PayloadReader full(message);
    full.String(10);
    // Finish refuses a payload with bytes still unread; after one U32 takes them, the next U32
    // runs past the end.
    EXPECT_EQ(KindOf([&] { full.Finish(); }), ChannelError::Kind::Malformed);
    full.U32();
    EXPECT_EQ(KindOf([&] { full.U32(); }), ChannelError::Kind::Malformed);
  }
}

TEST(PrintableReason, KeepsTwoHundredPrintableCharacters) {
  // The newline and the bytes \x01 and \xff each become '?', and 500 characters are cut to
  // kMaxReasonLength.
  EXPECT_EQ(PrintableReason("bad\nxref\x01\xff"), "bad?xref??");
  EXPECT_EQ(PrintableReason(std::string(500, 'a')).size(), kMaxReasonLength);
}

}  // namespace
}  // namespace pdfrender
