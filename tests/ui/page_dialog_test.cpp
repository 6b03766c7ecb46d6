// Tests of the page dialog on the real widgets under the offscreen platform: page 1 selected,
// thumbnails made only for the rows on screen, Enter loading the selected page and Esc
// cancelling.
#include <QAbstractItemModel>
#include <QApplication>
#include <QListView>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "gfx/bitmap.h"
#include "ui/page_dialog.h"
#include "ui/page_list_model.h"

namespace {

std::vector<loader::PageInfo> ManyPages(int n) {
  std::vector<loader::PageInfo> pages;
  for (int i = 0; i < n; ++i) pages.push_back({1000 + i, 2000 - i});
  return pages;
}

// Runs `act` on the page dialog once it is the active modal window.
void WhenDialogOpens(const std::function<void(ui::PageDialog&)>& act) {
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    if (auto* dialog = qobject_cast<ui::PageDialog*>(QApplication::activeModalWidget())) {
      poll->stop();
      poll->deleteLater();
      act(*dialog);
    }
  });
  poll->start(10);
}

class PageDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void opensOnPageOneAndMakesThumbnailsOnlyForTheRowsOnScreen() {
    std::vector<int> made;
    const auto thumbnail = [&made](int page, gfx::Size maxSize) {
      made.push_back(page);
      return gfx::Bitmap(maxSize.width, maxSize.height / 2, static_cast<gfx::Colour>(page));
    };
    ui::PageDialog dialog(nullptr, ManyPages(300), thumbnail);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QListView* list = dialog.List();
    QCOMPARE(dialog.SelectedPage(), 0);
    QVERIFY(list->selectionModel()->isRowSelected(0, QModelIndex()));
    QCOMPARE(list->model()->data(list->model()->index(2, 0)).toString(),
             QStringLiteral("Page 3\n1002 \u00D7 1998 pixels"));

    // The rows on screen get their thumbnails, one by one; no other row does.
    const int lastShown = list->indexAt(QPoint(4, list->viewport()->height() - 2)).row();
    QVERIFY(lastShown > 0 && lastShown < 50);
    QTRY_COMPARE(static_cast<int>(made.size()), lastShown + 1);
    QTest::qWait(50);
    QCOMPARE(static_cast<int>(made.size()), lastShown + 1);
    QCOMPARE(std::set<int>(made.begin(), made.end()).size(), made.size());
    QCOMPARE(*std::max_element(made.begin(), made.end()), lastShown);
    const QPixmap first =
        qvariant_cast<QPixmap>(list->model()->data(list->model()->index(0, 0), Qt::DecorationRole));
    QCOMPARE(first.size(),
             QSize(ui::PageDialog::kThumbnailSide, ui::PageDialog::kThumbnailSide / 2));

    // Jumping to the last page makes its thumbnail and none of the rows passed over.
    dialog.SelectPage(299);
    QTRY_VERIFY(std::count(made.begin(), made.end(), 299) == 1);
    QTest::qWait(50);
    QCOMPARE(std::count(made.begin(), made.end(), 150), 0);
    QCOMPARE(dialog.SelectedPage(), 299);
  }

  void enterLoadsTheSelectedPage() {
    WhenDialogOpens([](ui::PageDialog& dialog) {
      QTest::keyClick(dialog.List(), Qt::Key_Down);
      QTest::keyClick(dialog.List(), Qt::Key_Down);
      QTest::keyClick(dialog.List(), Qt::Key_Return);
    });
    const std::optional<int> chosen =
        ui::RunPageDialog(nullptr, ManyPages(5), [](int, gfx::Size) { return gfx::Bitmap(); });
    QCOMPARE(chosen, std::optional<int>(2));
  }

  void enterRightAwayLoadsPageOne() {
    WhenDialogOpens([](ui::PageDialog& dialog) { QTest::keyClick(dialog.List(), Qt::Key_Return); });
    QCOMPARE(ui::RunPageDialog(nullptr, ManyPages(3), [](int, gfx::Size) { return gfx::Bitmap(); }),
             std::optional<int>(0));
  }

  void escCancels() {
    WhenDialogOpens([](ui::PageDialog& dialog) {
      QTest::keyClick(dialog.List(), Qt::Key_Down);
      QTest::keyClick(dialog.List(), Qt::Key_Escape);
    });
    QCOMPARE(ui::RunPageDialog(nullptr, ManyPages(3), [](int, gfx::Size) { return gfx::Bitmap(); }),
             std::nullopt);
  }
};

}  // namespace

QTEST_MAIN(PageDialogTest)
#include "page_dialog_test.moc"
