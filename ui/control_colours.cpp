// Colour values on Qt controls.
#include "ui/control_colours.h"

#include <QPalette>
#include <QWidget>

namespace ui {

QColor ToQColor(gfx::Colour colour) {
  return QColor(gfx::RedOf(colour), gfx::GreenOf(colour), gfx::BlueOf(colour));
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
