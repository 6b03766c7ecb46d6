// What the loader's tests share: loading bytes held in memory, a page chooser that must not be
// asked and one answering from a queue, the error text a load ends with, and the pixel comparison
// of all tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/error.h"
#include "loader/picture_loader.h"
#include "loader/source.h"
#include "tests/support/same_pixels.h"

namespace loadertest {

using Bytes = std::vector<std::uint8_t>;

// For files of one page: the loader must never ask.
class NoPageChooser final : public loader::PageChooser {
 public:
  std::optional<int> ChoosePage(const std::vector<loader::PageInfo>&,
                                const std::function<gfx::Bitmap(int, gfx::Size)>&) override {
    ADD_FAILURE() << "a page was asked for";
    return std::nullopt;
  }
  std::optional<std::string> AskPdfPassword(bool) override {
    ADD_FAILURE() << "a password was asked for";
    return std::nullopt;
  }
  std::optional<loader::PdfPageChoice> ChoosePdfPage(const loader::PdfPageQuestion&) override {
    ADD_FAILURE() << "a PDF page was asked for";
    return std::nullopt;
  }
  bool WaitForPdfRender(const loader::RenderReply&,
                        std::chrono::steady_clock::time_point) override {
    return true;
  }
};

using Thumbnail = std::function<gfx::Bitmap(int, gfx::Size)>;

// Answers from a queue (empty: cancel) and records what it was offered; `whileOpen` runs with
// the thumbnail function as a dialog would.
class QueueChooser final : public loader::PageChooser {
 public:
  std::deque<int> answers;
  std::vector<std::vector<loader::PageInfo>> offered;
  std::function<void(const Thumbnail&)> whileOpen;

  std::optional<int> ChoosePage(const std::vector<loader::PageInfo>& pages,
                                const Thumbnail& thumbnail) override {
    offered.push_back(pages);
    if (whileOpen) whileOpen(thumbnail);
    if (answers.empty()) return std::nullopt;
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
};

inline gfx::Bitmap LoadBytes(std::span<const std::uint8_t> file,
                             const loader::LoadLimits& limits = {}) {
  loader::MemorySource source(file);
  NoPageChooser chooser;
  std::optional<gfx::Bitmap> picture = loader::LoadPictureFrom(source, chooser, limits);
  if (!picture) throw std::logic_error("a one-page file was cancelled");
  return std::move(*picture);
}

// The GraphicsError text loading `file` ends with, or "loaded".
inline std::string LoadError(std::span<const std::uint8_t> file,
                             const loader::LoadLimits& limits = {}) {
  try {
    LoadBytes(file, limits);
  } catch (const gfx::GraphicsError& e) {
    return e.what();
  }
  return "loaded";
}

// Limits under which the system has exactly `bytes` left.
inline loader::LoadLimits WithAvailableMemory(std::uint64_t bytes) {
  loader::LoadLimits limits;
  limits.availableMemory = [bytes] { return bytes; };
  return limits;
}

// Write a little-endian field of a file in place, so that a test can damage one field of a file
// a writer made.
inline void Set16(Bytes& file, std::size_t at, std::uint32_t value) {
  file[at] = static_cast<std::uint8_t>(value);
  file[at + 1] = static_cast<std::uint8_t>(value >> 8);
}
inline void Set32(Bytes& file, std::size_t at, std::uint32_t value) {
  Set16(file, at, value & 0xFFFF);
  Set16(file, at + 2, value >> 16);
}

using testsupport::SamePixels;

}  // namespace loadertest
