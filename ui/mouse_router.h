// Delivers mouse presses and releases over the two picture controls to the main window's
// handlers, the way a desktop control expects them.
//
// Qt hands every mouse event to the control in which the first button went down, whatever the
// button. Here only the left button stays with the control it was pressed in: its release
// reaches that control wherever it happens, at a position that may lie outside it or be
// negative. A right or middle release reaches the control under the mouse, so a right press on
// the pointer frame released over the picture view counts as a release over the picture view.
// The router watches the window's own events, before Qt picks a receiving widget, and leaves
// them to go on as usual.
//
// Three things more belong to the picture view's clicks. While Trace Curve is armed, the left
// press is the trace's start and nothing else (no border point, no pick). Where the view shows
// picture pixels at least as large as screen pixels and clicks act on the pixel under the pointer,
// a left click while an axis Pick is armed picks that pixel: its press adds no border point, its
// release goes to the pick. Elsewhere (the stretched view, a reduced one) the pixel under the
// pointer cannot be aimed at, and the click ends the Pick as any left release off the pointer frame
// does. And every move of the mouse over the view tells the Axes window which picture pixel is
// under it.
#pragma once

#include <QObject>
#include <QPoint>

class QMouseEvent;
class QWidget;

namespace ui {

class TForm1;

class MouseRouter : public QObject {
 public:
  explicit MouseRouter(TForm1& form);

  // Starts watching the form's native window; call again whenever that window is created.
  void Attach();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Pressed(const QMouseEvent& event);
  void Released(const QMouseEvent& event);
  void Moved(const QMouseEvent& event);
  // The picture control at `windowPoint` of the form, or null.
  QWidget* PictureAt(const QPoint& windowPoint) const;

  TForm1& form_;
  QWidget* leftOwner_ = nullptr;  // the picture control the left button went down in
};

}  // namespace ui
