// What the program keeps between runs, in the user's configuration folder ($XDG_CONFIG_HOME,
// else ~/.config) as kelvara/kelvara.conf: the pictures loaded last, and where the main window
// and the Axes window were.
//
// Nothing else is kept. With no file there (a first start) every reader answers nothing and the
// windows start as designed. Each call opens the file afresh, so a change made by one call is
// what the next one reads, and a test that moves the user's settings folder
// (QSettings::setPath) is never answered from an earlier folder.
#pragma once

#include <QPoint>
#include <QSize>
#include <QStringList>
#include <optional>

namespace ui {

// File > Open Recent holds at most this many pictures.
inline constexpr int kRecentPicturesKept = 10;

// The recent pictures' absolute paths, most recent first.
QStringList StoredRecentPictures();
void StoreRecentPictures(const QStringList& paths);

// A window as it was last closed: the position of its frame's top-left corner on the desktop
// and the size of its inside (as QWidget::pos and QWidget::size give them).
struct WindowPlacement {
  QPoint position;
  QSize size;
};
enum class StoredWindow { Main, Axes };

std::optional<WindowPlacement> StoredPlacement(StoredWindow window);
void StorePlacement(StoredWindow window, const WindowPlacement& placement);

}  // namespace ui
