// The anchor rule and the resize watcher that applies it.
#include "ui/anchor_layout.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace ui {

namespace {

// One axis of the rule: the start and length of a child along it.
void AnchorAxis(int& start, int& length, bool nearAnchored, bool farAnchored, int growth) {
  // Anchored at both ends, the child stretches or shrinks with the parent, but never below zero
  // length: a 100-wide child in a parent that shrank by 150 gets width 0, not -50.
  if (nearAnchored && farAnchored) {
    length = std::max(0, length + growth);
  } else if (farAnchored) {
    // Anchored only at the far end, the child keeps its length and shifts by the growth. With
    // neither end or only the near end anchored, nothing changes.
    start += growth;
  }
}

}  // namespace

// With designed (10, 20, 100, 30), left and right anchored, and the parent grown from 400 to 450
// wide, the width becomes 150 and x stays 10.
QRect AnchoredBounds(const QRect& designed, Anchors anchors, const QSize& designedParent,
                     const QSize& parent) {
  int x = designed.x(), width = designed.width();
  int y = designed.y(), height = designed.height();
  AnchorAxis(x, width, (anchors & kAnchorLeft) != 0, (anchors & kAnchorRight) != 0,
             parent.width() - designedParent.width());
  AnchorAxis(y, height, (anchors & kAnchorTop) != 0, (anchors & kAnchorBottom) != 0,
             parent.height() - designedParent.height());
  return QRect(x, y, width, height);
}

AnchorLayout::AnchorLayout(QWidget* parent, QSize designedSize)
    : QObject(parent), parent_(parent), designedSize_(designedSize) {
  // The layout is a QObject child of the parent, so it lives as long as the parent and sees each
  // of its resizes through this filter.
  parent_->installEventFilter(this);
}

void AnchorLayout::Place(QWidget* child, const QRect& designed, Anchors anchors) {
  entries_.push_back({child, designed, anchors});
  // The child gets its bounds at once, so it is right before the parent is ever resized.
  Apply(entries_.back());
}

bool AnchorLayout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent_ && event->type() == QEvent::Resize) {
    for (const Entry& entry : entries_) Apply(entry);
  }
  // Nothing is swallowed: the resize still reaches the parent's own handling.
  return QObject::eventFilter(watched, event);
}

void AnchorLayout::Apply(const Entry& entry) const {
  entry.child->setGeometry(
      AnchoredBounds(entry.designed, entry.anchors, designedSize_, parent_->size()));
}

}  // namespace ui
