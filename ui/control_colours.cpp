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

QPalette LightPaletteWithFace(gfx::Colour face) {
  // Qt derives the whole palette from a button colour, with black text on a light one; the
  // highlight follows the desktop's usual dark blue with white text.
  QPalette palette(ToQColor(face));
  palette.setColor(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::AlternateBase, QColor(0xf5, 0xf5, 0xf5));
  palette.setColor(QPalette::Link, QColor(0x00, 0x00, 0xff));
  palette.setColor(QPalette::LinkVisited, QColor(0xff, 0x00, 0xff));
  palette.setColor(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xdc));
  palette.setColor(QPalette::ToolTipText, Qt::black);
  palette.setColor(QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
  return palette;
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
