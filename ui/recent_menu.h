// File > Open Recent: the pictures loaded last, most recent first, then a separator and
// "Clear", kept in the stored settings so that the next run offers them too.
//
// Choosing a picture opens it as Load Picture does after its dialog; a picture that no longer
// exists is reported as that load reports it ("Cannot open file <path>") and taken off the list.
// The folder of the most recent picture is where the open dialog starts.
#pragma once

#include <QMenu>
#include <QStringList>
#include <functional>
#include <string>

namespace ui {

// `paths` with `path` moved or added to the front, at most kRecentPicturesKept long.
QStringList WithRecentPicture(QStringList paths, const QString& path);

class RecentMenu : public QMenu {
  Q_OBJECT
 public:
  // `open` loads a picture file (showing what goes wrong); it is called with the path's bytes.
  RecentMenu(QWidget* parent, std::function<void(const std::string&)> open);

  // A picture was loaded from `path` (as the load was given it, perhaps relative): it becomes
  // the first entry, by its absolute path.
  void Add(const std::string& path);
  // The folder of the most recent picture, or an empty text while the list is empty.
  QString LastFolder() const;
  const QStringList& Paths() const { return paths_; }

  QAction* Clear1;

 private:
  void Open(const QString& path);
  void Keep(QStringList paths);
  void Rebuild();

  std::function<void(const std::string&)> open_;
  QStringList paths_;
  QList<QAction*> pictureItems_;
};

}  // namespace ui
