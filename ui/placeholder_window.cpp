/*
 * Opens a BMP chosen in a file dialog, decodes it with the graphics layer, copies it into a Qt
 * image and shows it in a label, scaled to the label's size at that moment; any decoding failure
 * is shown in a message box instead.
 */
#include "ui/placeholder_window.h"

#include <QFileDialog>
#include <QImage>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>

#include "gfx/bmp_decoder.h"

namespace ui {

PlaceholderWindow::PlaceholderWindow() : view_(new QLabel(this)) {
  setWindowTitle("Kelvara 1.1");
  setCentralWidget(view_);
  menuBar()->addMenu("File")->addAction("Picture", this, &PlaceholderWindow::OpenPicture);
  resize(617, 434);
}

void PlaceholderWindow::OpenPicture() {
  const QString path = QFileDialog::getOpenFileName(this, {}, {}, "Bitmaps (*.bmp)", nullptr,
                                                    QFileDialog::DontUseNativeDialog);
  // An empty path means no file was chosen, so the label keeps what it showed.
  if (path.isEmpty()) return;
  try {
    const gfx::Bitmap b = gfx::LoadBmpFile(path.toStdString());
    // Each pixel goes in as opaque RGB32 from its red, green and blue parts. QImage::scaled with
    // only a size ignores the picture's proportions, so the label shows it stretched.
    QImage img(b.Width(), b.Height(), QImage::Format_RGB32);
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) {
        const gfx::Colour c = b.Pixel(x, y);
        img.setPixel(x, y, qRgb(gfx::RedOf(c), gfx::GreenOf(c), gfx::BlueOf(c)));
      }
    view_->setPixmap(QPixmap::fromImage(img.scaled(view_->size())));
  } catch (const std::exception& e) {
    QMessageBox::critical(this, "Kelvara 1.1", QString::fromStdString(e.what()));
  }
}

}  // namespace ui
