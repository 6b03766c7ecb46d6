// Start-up: the application object, the main window Form1 and the message loop.
//
// `kelvara FILE` opens FILE once the window is shown, as Load Picture does after its dialog;
// further files are ignored. Qt's own options (-platform and the like) are taken out of the
// arguments by the application object first.
//
// Commands catch and show their own errors; the application object's notify catches whatever
// would still cross Qt's event loop and shows it the same way, and a failure while the main
// window is being made is shown in the error box too. The program returns 0 in every case.
#include <QApplication>

#include "ui/Un1Kelvara.h"
#include "ui/guarded_call.h"
#include "ui/message_boxes.h"
#include "ui/window_icon.h"

namespace {

class KelvaraApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    bool handled = false;
    ui::RunShowingErrors(ui::Form1, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
  }
};

// The main window under the name the rest of the program knows it by, for as long as it lives.
struct MainWindow {
  MainWindow() { ui::Form1 = &form; }
  ~MainWindow() { ui::Form1 = nullptr; }
  ui::TForm1 form;
};

}  // namespace

int main(int argc, char** argv) {
  KelvaraApplication application(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(ui::kApplicationTitle));
  // Every window and box takes the icon; the desktop entry's name lets a Wayland desktop find
  // the entry, and with it the icon, for the program's windows.
  QApplication::setWindowIcon(ui::KelvaraIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral("kelvara"));
  ui::RunShowingErrors(nullptr, [&] {
    MainWindow window;
    if (argc > 1) window.form.OpenAtStart(argv[1]);
    window.form.show();
    QApplication::exec();
  });
  return 0;
}
