// The Open Recent menu and its list.
#include "ui/recent_menu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

#include "ui/stored_settings.h"

namespace ui {
namespace {

// "&1 /path" ... "1&0 /path": the number is the item's key; an ampersand of the path shows as one.
QString ItemText(int index, const QString& path) {
  const QString number = index < 9 ? QStringLiteral("&%1").arg(index + 1) : QStringLiteral("1&0");
  QString shown = QDir::toNativeSeparators(path);
  shown.replace(u'&', QStringLiteral("&&"));
  return number + u' ' + shown;
}

}  // namespace

QStringList WithRecentPicture(QStringList paths, const QString& path) {
  paths.removeAll(path);
  paths.prepend(path);
  if (paths.size() > kRecentPicturesKept) paths.resize(kRecentPicturesKept);
  return paths;
}

RecentMenu::RecentMenu(QWidget* parent, std::function<void(const std::string&)> open)
    : QMenu(QStringLiteral("Open &Recent"), parent),
      open_(std::move(open)),
      paths_(StoredRecentPictures()) {
  setObjectName(QStringLiteral("OpenRecent1"));
  addSeparator();
  Clear1 = addAction(QStringLiteral("&Clear"));
  Clear1->setObjectName(QStringLiteral("Clear1"));
  connect(Clear1, &QAction::triggered, this, [this] { Keep({}); });
  Rebuild();
}

void RecentMenu::Add(const std::string& path) {
  const QString absolute = QDir::cleanPath(
      QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).absoluteFilePath());
  Keep(WithRecentPicture(StoredRecentPictures(), absolute));
}

QString RecentMenu::LastFolder() const {
  return paths_.isEmpty() ? QString() : QFileInfo(paths_.constFirst()).absolutePath();
}

void RecentMenu::Open(const QString& path) {
  open_(QFile::encodeName(path).toStdString());
  // The load has said why it failed; a picture that is gone is not offered again.
  if (!QFileInfo::exists(path)) {
    QStringList paths = StoredRecentPictures();
    paths.removeAll(path);
    Keep(std::move(paths));
  }
}

void RecentMenu::Keep(QStringList paths) {
  StoreRecentPictures(paths);
  paths_ = std::move(paths);
  Rebuild();
}

void RecentMenu::Rebuild() {
  // An item may be the one whose trigger is being handled, so it goes once that has returned.
  for (QAction* item : std::as_const(pictureItems_)) {
    removeAction(item);
    item->deleteLater();
  }
  pictureItems_.clear();
  QAction* separator = actions().constFirst();
  for (int i = 0; i < paths_.size(); ++i) {
    const QString path = paths_[i];
    auto* item = new QAction(ItemText(i, path), this);
    connect(item, &QAction::triggered, this, [this, path] { Open(path); });
    insertAction(separator, item);
    pictureItems_.append(item);
  }
  separator->setVisible(!paths_.isEmpty());
  Clear1->setEnabled(!paths_.isEmpty());
}

}  // namespace ui
