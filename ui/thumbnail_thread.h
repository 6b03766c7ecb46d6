// The thread on which a page list's thumbnails are made, one at a time, so that a page slow to
// draw (a PDF page of a million path segments, a large TIFF strip) never stalls the window.
//
// The window thread hands it one thumbnail at a time and hears of each through `done`, which
// runs on this thread and must only pass the result on (the page list posts it to the window
// thread). A thumbnail's source gets a stop token that comes once the thumbnail's time bound has
// passed or the thread is being destroyed; a source that heeds it (the PDF helper is ended)
// returns at once, and a thumbnail that comes after its bound is given as the empty bitmap.
// Destroying the thread stops the thumbnail being made and waits for its source to return, so a
// source may use what its owner holds (an open file, a helper) for as long as the thread lives.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"

namespace ui {

class ThumbnailThread {
 public:
  // Page `page`'s thumbnail within maxSize, or the empty bitmap; may throw, which gives none.
  using Source = std::function<gfx::Bitmap(int page, gfx::Size maxSize, std::stop_token stop)>;
  // Called on this thread with each thumbnail made.
  using Done = std::function<void(int page, gfx::Bitmap thumbnail)>;

  ThumbnailThread(Source source, Done done);
  ~ThumbnailThread();
  ThumbnailThread(const ThumbnailThread&) = delete;
  ThumbnailThread& operator=(const ThumbnailThread&) = delete;

  // Starts page `page`'s thumbnail within maxSize, given up after `bound`. Call it only when
  // the last one is done.
  void Make(int page, gfx::Size maxSize, std::chrono::milliseconds bound);

 private:
  struct Job {
    int page = 0;
    gfx::Size maxSize;
    std::chrono::milliseconds bound{};
  };
  void Run(std::stop_token ended);

  Source source_;
  Done done_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::optional<Job> job_;  // guarded by mutex_
  std::jthread thread_;     // last: it uses the members above
};

}  // namespace ui
