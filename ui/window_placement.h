// Where a second window goes beside the main window, and whether a remembered place is still
// wholly on a screen. Frames are outer rectangles, window frame included, in desktop
// coordinates; screens are their available areas (without panels and docks).
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace ui {

// The gap between the main window and a window placed beside it.
inline constexpr int kBesideGap = 8;

// The top-left corner for a window whose frame is `size` beside the main window's frame `main`
// on `screen`: to its right where the screen has room, else to its left, else over it at its
// left edge; level with its top. The result always keeps the whole window on the screen (its
// top-left corner on it, for a window larger than the screen).
QPoint PlaceBeside(const QRect& main, const QSize& size, const QRect& screen);

// Whether `frame` lies wholly inside the available area of one of the desktop's screens.
bool WhollyOnAScreen(const QRect& frame);

}  // namespace ui
