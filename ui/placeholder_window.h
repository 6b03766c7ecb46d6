// A minimal window that opens a BMP picture and shows it, until the main window exists.
#pragma once

#include <QLabel>
#include <QMainWindow>

namespace ui {

class PlaceholderWindow : public QMainWindow {
  Q_OBJECT
 public:
  PlaceholderWindow();

 private:
  void OpenPicture();
  QLabel* view_;
};

}  // namespace ui
