// Colours of the graphics layer's colour values on Qt controls.
//
// A colour value's channels are read as they stand, so the invalid colour 0xFFFFFFFF, whose
// channels are all 255, shows as white.
#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>

#include "gfx/bitmap.h"
#include "gfx/colour.h"

class QWidget;

namespace ui {

QColor ToQColor(gfx::Colour colour);

// The opaque Qt pixel 0xFFRRGGBB of a colour value, whatever the value's top byte held. Inline:
// views convert every pixel they show with it.
inline QRgb ToQRgb(gfx::Colour colour) {
  return 0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

// The picture as an opaque Qt image of the same size, pixel by pixel through ToQRgb.
QImage ToQImage(const gfx::Bitmap& picture);

// Fills the control's background with `colour`.
void SetBackgroundColour(QWidget* control, gfx::Colour colour);
// Draws the control's text in `colour`.
void SetTextColour(QWidget* control, gfx::Colour colour);

// A light palette of the window's own: the face in `face`, dark text on it, white fields with
// black text, and the bevel shades derived from the face. Set on a window, it keeps the window
// readable whatever palette the desktop's theme gives the application, since every role is set
// and so none is taken from the application's palette.
QPalette LightPaletteWithFace(gfx::Colour face);

}  // namespace ui
