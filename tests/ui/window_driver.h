// The steps the window tests drive the real main window with, the way a user does: a window
// shown and active, clicks sent to the native window at points mapped from the control under
// them (so Qt's own routing and mouse grab decide who gets them) and mouse moves, clicks on the
// picture view taken at the pixel under the pointer, text typed into an edit box,
// Load Picture with its dialog answered, and the activation given back after a dialog, which the
// offscreen platform does not do itself; and where a colour shows in a view, and a file's bytes.
// Each step records a failure in the running Qt test and returns, as the test's own QVERIFY would.
#pragma once

#include <QtCore/qnamespace.h>
#include <QPoint>
#include <QRgb>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "modal_answerer.h"

class QAbstractButton;
class QLineEdit;
class QWidget;
namespace ui {
class PictureView;
class TForm1;
}  // namespace ui

namespace uitest {

// `path` as the file name the workspace and the file system take.
std::string LocalName(const QString& path);

// Writes `picture` as a 24-bit BMP file at `path` and returns `path`.
QString WritePicture(const QString& path, const gfx::Bitmap& picture);

// A main window, shown and exposed, not necessarily active; `startFile` is opened at its start
// when not empty. Null when the window never came up.
std::unique_ptr<ui::TForm1> ShownWindow(const QString& startFile = {});

// A main window, shown and active. Null when it never became active.
std::unique_ptr<ui::TForm1> ActiveWindow();

// Makes `window` the active window again, as the desktop does when a dialog closes.
void ActivateWindow(QWidget& window);

// Presses and releases `button` at `at` of `target`, through its window.
void Click(QWidget* target, QPoint at, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void ClickButton(QAbstractButton* button);
// Moves the mouse, no button held, to `at` of `target`, through its window.
void MoveMouse(QWidget* target, QPoint at);

// Shows the picture in `view` at `zoom` (a power of two) device pixels per picture pixel,
// scrolled to its top-left corner, through the view's own Actual Size and zoom steps.
void ShowZoomed(ui::PictureView& view, double zoom);

// Load Picture with its dialog answered with `path`, then the window active again; the boxes
// shown are left in `answerer`.
void LoadPicture(ui::TForm1& form, const QString& path, ModalAnswerer& answerer);
// The same, where no box may come up.
void LoadPicture(ui::TForm1& form, const QString& path);

// The first pixel of `view` as shown whose colour is `colour`, searched row by row.
std::optional<QPoint> ShownPixelOf(const ui::PictureView& view, QRgb colour);

// A point of `view` (widget coordinates) where a click acts on picture pixel `pixel`, scrolling
// the view first to bring the pixel near the middle when it is out of sight. Null (and a
// failure recorded) when the view shows the picture in no mode that clicks picture pixels, or
// does not show that pixel.
std::optional<QPoint> PointShowingPixel(ui::PictureView& view, gfx::Point pixel);

// Every byte of the file at `path`, or none when it cannot be read.
std::string FileBytes(const QString& path);

// Replaces the text of `edit` by `text`, typed after clicking into it in its active window.
void Type(QLineEdit* edit, const QString& text);

// Options > Color difference through the menu bar, then `text` typed into the threshold box.
void TypeThresholdFactor(ui::TForm1& form, const QString& text);

}  // namespace uitest
