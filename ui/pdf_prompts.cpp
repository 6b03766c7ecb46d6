// A password box and the render wait's event loop, which runs only while the helper works.
#include "ui/pdf_prompts.h"

#include <QEventLoop>
#include <QInputDialog>
#include <QLineEdit>
#include <QMetaObject>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <stop_token>
#include <thread>

namespace ui {
namespace {

constexpr std::chrono::milliseconds kQuietWait{500};

// Runs an event loop until the reply has come, `until` passes, or `stop` is emitted; flags as
// QEventLoop takes them.
template <typename Stop>
void RunLoop(const loader::RenderReply& reply, std::chrono::steady_clock::time_point until,
             QEventLoop::ProcessEventsFlags flags, Stop connectStop) {
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      until - std::chrono::steady_clock::now());
  if (left.count() <= 0) return;
  timer.start(left);
  connectStop(loop);
  // The reply is awaited on a thread of its own, which wakes the loop when it comes; the thread
  // is stopped and joined before the loop goes.
  const std::jthread awaiting([&reply, &loop, until](std::stop_token stop) {
    reply.Await(until, stop);
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec(flags);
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

bool WaitForPdfRender(QWidget* parent, const loader::RenderReply& reply,
                      std::chrono::steady_clock::time_point deadline) {
  const auto quietUntil = std::min(deadline, std::chrono::steady_clock::now() + kQuietWait);
  RunLoop(reply, quietUntil, QEventLoop::ExcludeUserInputEvents, [](QEventLoop&) {});
  if (reply.HasCome() || std::chrono::steady_clock::now() >= deadline) return true;

  QProgressDialog progress(QStringLiteral("Rendering the PDF page..."), QStringLiteral("Cancel"), 0,
                           0, parent);
  progress.setObjectName(QStringLiteral("pdfProgress"));
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumDuration(0);
  progress.show();
  bool cancelled = false;
  RunLoop(reply, deadline, QEventLoop::AllEvents, [&](QEventLoop& loop) {
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] {
      cancelled = true;
      loop.quit();
    });
  });
  return !cancelled;
}

}  // namespace ui
