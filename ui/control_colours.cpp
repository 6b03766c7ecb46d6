// Colour values on Qt controls.
#include "ui/control_colours.h"

#include <QPalette>
#include <QWidget>

namespace ui {

QColor ToQColor(gfx::Colour colour) {
  return QColor(gfx::RedOf(colour), gfx::GreenOf(colour), gfx::BlueOf(colour));
}

QImage ToQImage(const gfx::Bitmap& picture) {
  QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
  for (int y = 0; y < picture.Height(); ++y) {
    const gfx::Colour* row = picture.Row(y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < picture.Width(); ++x) out[x] = ToQRgb(row[x]);
  }
  return image;
}

void SetBackgroundColour(QWidget* control, gfx::Colour colour) {
  QPalette palette = control->palette();
  palette.setColor(QPalette::Window, ToQColor(colour));
  control->setPalette(palette);
  control->setAutoFillBackground(true);
}

void SetTextColour(QWidget* control, gfx::Colour colour) {
  QPalette palette = control->palette();
  palette.setColor(QPalette::WindowText, ToQColor(colour));
  palette.setColor(QPalette::ButtonText, ToQColor(colour));
  control->setPalette(palette);
}

}  // namespace ui
