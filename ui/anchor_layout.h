// Keeps child widgets at fixed distances from chosen edges of their parent as it is resized.
//
// Each child is placed with the bounds it was designed with (for the parent's designed size)
// and a set of anchored edges. When the parent's size changes by (dw, dh), a child anchored
// left and right grows by dw, one anchored only right moves by dw, and one anchored left only
// (or neither) keeps its place; the same holds vertically with top and bottom. Nothing else of
// Qt's layout machinery is involved: the parent's size alone decides every child's bounds.
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace ui {

enum Anchor : unsigned {
  kAnchorLeft = 1u,
  kAnchorTop = 2u,
  kAnchorRight = 4u,
  kAnchorBottom = 8u,
};
using Anchors = unsigned;

// The bounds of a child designed at `designed` inside a parent of `designedParent`, now that
// the parent measures `parent`. Width and height never go below 0.
QRect AnchoredBounds(const QRect& designed, Anchors anchors, const QSize& designedParent,
                     const QSize& parent);

class AnchorLayout : public QObject {
 public:
  // Watches `parent`, which owns the layout; `designedSize` is the parent's size at design.
  AnchorLayout(QWidget* parent, QSize designedSize);

  // Places `child` (a child of the parent) now and after every resize of the parent.
  void Place(QWidget* child, const QRect& designed, Anchors anchors);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    QWidget* child;
    QRect designed;
    Anchors anchors;
  };
  void Apply(const Entry& entry) const;

  QWidget* parent_;
  QSize designedSize_;
  std::vector<Entry> entries_;
};

}  // namespace ui
