// A password box and the render wait's event loop, which runs only while the helper works.
#include "ui/pdf_prompts.h"

#include <QEventLoop>
#include <QInputDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>

#include <poll.h>

namespace ui {
namespace {

constexpr std::chrono::milliseconds kQuietWait{500};

// Runs an event loop until fd is readable, the deadline passes, `until` passes, or `stop` is
// emitted; flags as QEventLoop takes them.
template <typename Stop>
void RunLoop(int fd, std::chrono::steady_clock::time_point until,
             QEventLoop::ProcessEventsFlags flags, Stop connectStop) {
  QEventLoop loop;
  QSocketNotifier readable(fd, QSocketNotifier::Read);
  QObject::connect(&readable, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      until - std::chrono::steady_clock::now());
  if (left.count() <= 0) return;
  timer.start(left);
  connectStop(loop);
  loop.exec(flags);
}

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

}  // namespace

std::optional<std::string> AskPdfPassword(QWidget* parent, bool afterWrongOne) {
  QInputDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("pdfPassword"));
  dialog.setWindowTitle(QStringLiteral("PDF password"));
  dialog.setLabelText(afterWrongOne
                          ? QStringLiteral("That password does not open the document. Password:")
                          : QStringLiteral("The PDF document is protected. Password:"));
  dialog.setTextEchoMode(QLineEdit::Password);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue().toStdString();
}

bool WaitForPdfRender(QWidget* parent, int fd, std::chrono::steady_clock::time_point deadline) {
  const auto quietUntil = std::min(deadline, std::chrono::steady_clock::now() + kQuietWait);
  RunLoop(fd, quietUntil, QEventLoop::ExcludeUserInputEvents, [](QEventLoop&) {});
  if (Readable(fd) || std::chrono::steady_clock::now() >= deadline) return true;

  QProgressDialog progress(QStringLiteral("Rendering the PDF page..."), QStringLiteral("Cancel"), 0,
                           0, parent);
  progress.setObjectName(QStringLiteral("pdfProgress"));
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumDuration(0);
  progress.show();
  bool cancelled = false;
  RunLoop(fd, deadline, QEventLoop::AllEvents, [&](QEventLoop& loop) {
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] {
      cancelled = true;
      loop.quit();
    });
  });
  return !cancelled;
}

}  // namespace ui
