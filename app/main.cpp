// Start-up: the application object, the main window, the message loop.
#include <QApplication>

#include "ui/placeholder_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Kelvara 1.1");
  ui::PlaceholderWindow window;
  window.move(98, 104);
  window.show();
  return QApplication::exec();
}
