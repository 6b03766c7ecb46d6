// The thumbnail thread's loop: wait for a job, make it within its bound, hand it over.
#include "ui/thumbnail_thread.h"

#include <exception>
#include <utility>

#include "loader/stop_after.h"

namespace ui {

ThumbnailThread::ThumbnailThread(Source source, Done done)
    : source_(std::move(source)),
      done_(std::move(done)),
      thread_([this](std::stop_token ended) { Run(std::move(ended)); }) {}

// The jthread asks its loop to stop, which also stops the thumbnail being made, and joins it.
ThumbnailThread::~ThumbnailThread() = default;

void ThumbnailThread::Make(int page, gfx::Size maxSize, std::chrono::milliseconds bound) {
  {
    const std::lock_guard lock(mutex_);
    job_ = Job{page, maxSize, bound};
  }
  wake_.notify_one();
}

void ThumbnailThread::Run(std::stop_token ended) {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      if (!wake_.wait(lock, ended, [this] { return job_.has_value(); })) return;
      job = *job_;
      job_.reset();
    }
    gfx::Bitmap thumbnail;
    {
      const loader::StopAfter bounded(ended, job.bound);
      try {
        thumbnail = source_(job.page, job.maxSize, bounded.Token());
      } catch (const std::exception&) {
        thumbnail = {};  // a page that cannot be shown has no thumbnail; loading it says why
      }
      if (bounded.Stopped()) thumbnail = {};
    }
    if (ended.stop_requested()) return;
    done_(job.page, std::move(thumbnail));
  }
}

}  // namespace ui
