// Tests of the page dialog on the real widgets under the offscreen platform: page 1 selected,
// thumbnails made only for the rows on screen, off the window thread, a dialog that answers while
// a thumbnail never comes and stops it as it closes, a thumbnail given up after its bound, Enter
// loading the selected page and Esc cancelling; for a PDF document, the page-number field, the
// resolution with the picture size it gives, and a refused picture that cannot be confirmed.
#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <thread>
#include <vector>

#include "gfx/bitmap.h"
#include "tests/support/test_limits.h"
#include "ui/page_dialog.h"
#include "ui/page_list_model.h"
#include "ui/pdf_page_choice.h"

namespace {

std::vector<loader::PageInfo> ManyPages(int n) {
  std::vector<loader::PageInfo> pages;
  for (int i = 0; i < n; ++i) pages.push_back({1000 + i, 2000 - i});
  return pages;
}

// The pages whose thumbnails were asked for, in order; they are asked for on the page list's own
// thread while the test reads them on the window thread.
class Asked {
 public:
  void Add(int page) {
    const std::lock_guard lock(mutex_);
    pages_.push_back(page);
  }
  std::vector<int> Pages() const {
    const std::lock_guard lock(mutex_);
    return pages_;
  }
  int Count() const { return static_cast<int>(Pages().size()); }

 private:
  mutable std::mutex mutex_;
  std::vector<int> pages_;
};

// A document of `count` pages, 2 x 1 inches each, whose pictures pass the limit past 600 dpi;
// every thumbnail made is recorded in `made`.
loader::PdfPageQuestion PdfQuestion(int count, Asked& made) {
  loader::PdfPageQuestion question;
  question.pageCount = count;
  question.thumbnail = [&made](int page, gfx::Size maxSize, std::stop_token) {
    made.Add(page);
    return gfx::Bitmap(maxSize.width, maxSize.height / 2, gfx::clWhite);
  };
  question.pixelSize = [](int /*page*/, int dpi) { return gfx::Size{2 * dpi, dpi}; };
  question.pictureSize = [](int /*page*/, int dpi) {
    loader::PdfPictureSize size{{2 * dpi, dpi}, {}};
    if (dpi > 600) size.refusal = "The picture would have more than 720000 pixels.";
    return size;
  };
  return question;
}

QString RowText(const ui::PageDialog& dialog, int row) {
  return dialog.Pages()->data(dialog.Pages()->index(row), Qt::DisplayRole).toString();
}

template <typename T>
T& Child(QWidget& dialog, const char* name) {
  T* child = dialog.findChild<T*>(QString::fromLatin1(name));
  if (child == nullptr) qFatal("no child %s", name);
  return *child;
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

// A thumbnail source whose page 1 never comes by itself: it returns only when told to stop.
// Asked on the window thread it returns at once and says so, so that a dialog that waits for
// thumbnails there fails instead of hanging.
struct NeverEndingPageOne {
  std::thread::id windowThread = std::this_thread::get_id();
  std::atomic<bool> onWindowThread{false}, entered{false}, stopped{false};

  ui::PageListModel::Thumbnail Source() {
    return [this](int page, gfx::Size maxSize, std::stop_token stop) {
      if (std::this_thread::get_id() == windowThread) {
        onWindowThread = true;
        return gfx::Bitmap();
      }
      if (page != 0) return gfx::Bitmap(maxSize.width, maxSize.height, gfx::clBlack);
      entered = true;
      std::mutex mutex;
      std::condition_variable_any never;
      std::unique_lock lock(mutex);
      never.wait(lock, stop, [] { return false; });
      stopped = true;
      return gfx::Bitmap();
    };
  }
};

QPixmap Decoration(const ui::PageDialog& dialog, int row) {
  return qvariant_cast<QPixmap>(
      dialog.Pages()->data(dialog.Pages()->index(row), Qt::DecorationRole));
}

// Shows the dialog and checks that it takes keys and paints while page 1's thumbnail is being made.
void ExpectAnswersWhilePageOneIsMade(ui::PageDialog& dialog, const std::atomic<bool>& entered) {
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QTRY_VERIFY_WITH_TIMEOUT(entered, testsupport::kBeyondAnyStallMs);
  QTest::keyClick(dialog.List(), Qt::Key_Down);
  QCOMPARE(dialog.SelectedPage(), 1);
  dialog.List()->viewport()->repaint();
  QTest::keyClick(dialog.List(), Qt::Key_Up);
  QCOMPARE(dialog.SelectedPage(), 0);
}

class PageDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void opensOnPageOneAndMakesThumbnailsOnlyForTheRowsOnScreen() {
    Asked asked;
    const auto thumbnail = [&asked](int page, gfx::Size maxSize) {
      asked.Add(page);
      return gfx::Bitmap(maxSize.width, maxSize.height / 2, static_cast<gfx::Colour>(page));
    };
    ui::PageDialog dialog(nullptr, ManyPages(300), thumbnail);
    dialog.Pages()->SetThumbnailBound(std::chrono::hours(1));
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
    QTRY_COMPARE_WITH_TIMEOUT(asked.Count(), lastShown + 1, testsupport::kBeyondAnyStallMs);
    QTest::qWait(50);
    std::vector<int> made = asked.Pages();
    QCOMPARE(static_cast<int>(made.size()), lastShown + 1);
    QCOMPARE(std::set<int>(made.begin(), made.end()).size(), made.size());
    QCOMPARE(*std::max_element(made.begin(), made.end()), lastShown);
    QTRY_VERIFY_WITH_TIMEOUT(
        !qvariant_cast<QPixmap>(
             list->model()->data(list->model()->index(lastShown, 0), Qt::DecorationRole))
             .isNull(),
        testsupport::kBeyondAnyStallMs);
    const QPixmap first =
        qvariant_cast<QPixmap>(list->model()->data(list->model()->index(0, 0), Qt::DecorationRole));
    QCOMPARE(first.size(),
             QSize(ui::PageDialog::kThumbnailSide, ui::PageDialog::kThumbnailSide / 2));

    // Jumping to the last page makes its thumbnail and none of the rows passed over.
    dialog.SelectPage(299);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&asked] {
          const std::vector<int> pages = asked.Pages();
          return std::count(pages.begin(), pages.end(), 299) == 1;
        }(),
        testsupport::kBeyondAnyStallMs);
    QTest::qWait(50);
    made = asked.Pages();
    QCOMPARE(std::count(made.begin(), made.end(), 299), 1);
    QCOMPARE(std::count(made.begin(), made.end(), 150), 0);
    QCOMPARE(dialog.SelectedPage(), 299);
  }

  // The document's thumbnail is stopped as the dialog closes: the source has returned by then.
  void aDocumentsDialogAnswersWhileAThumbnailNeverComesAndStopsItAsItCloses() {
    NeverEndingPageOne source;
    ui::PageDialog dialog(
        nullptr, 5,
        [](int) {
          return gfx::Size{10, 10};
        },
        source.Source());
    dialog.Pages()->SetThumbnailBound(std::chrono::hours(1));
    ExpectAnswersWhilePageOneIsMade(dialog, source.entered);
    if (QTest::currentTestFailed()) return;
    QVERIFY(!source.stopped);
    QTest::keyClick(dialog.List(), Qt::Key_Down);
    QTest::keyClick(dialog.List(), Qt::Key_Return);
    QCOMPARE(dialog.result(), static_cast<int>(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.SelectedPage(), 1);
    QVERIFY(source.stopped);
    QVERIFY(!source.onWindowThread);
  }

  // A file's page thumbnail cannot be stopped; the dialog answers while it is made all the same.
  void aFilesDialogAnswersWhileAThumbnailIsSlow() {
    const std::thread::id windowThread = std::this_thread::get_id();
    std::atomic<bool> entered{false}, release{false}, onWindowThread{false};
    ui::PageDialog dialog(nullptr, ManyPages(5), [&](int page, gfx::Size maxSize) {
      if (std::this_thread::get_id() == windowThread) {
        onWindowThread = true;
        return gfx::Bitmap();
      }
      if (page == 0) {
        entered = true;
        while (!release) std::this_thread::yield();
      }
      return gfx::Bitmap(maxSize.width, maxSize.height, gfx::clBlack);
    });
    dialog.Pages()->SetThumbnailBound(std::chrono::hours(1));
    ExpectAnswersWhilePageOneIsMade(dialog, entered);
    release = true;
    if (QTest::currentTestFailed()) return;
    QTRY_VERIFY_WITH_TIMEOUT(!Decoration(dialog, 0).isNull() &&
                                 Decoration(dialog, 0).toImage().pixel(0, 0) == qRgb(0, 0, 0),
                             testsupport::kBeyondAnyStallMs);
    QTest::keyClick(dialog.List(), Qt::Key_Escape);
    QCOMPARE(dialog.result(), static_cast<int>(QDialog::Rejected));
    QVERIFY(!onWindowThread);
  }

  void aThumbnailNotMadeWithinItsBoundStaysBlank_data() {
    QTest::addColumn<bool>("heedsStop");
    QTest::newRow("a document's page that never ends, stopped") << true;
    QTest::newRow("a file's page that ends after the bound") << false;
  }
  void aThumbnailNotMadeWithinItsBoundStaysBlank() {
    QFETCH(bool, heedsStop);
    QCOMPARE(loader::kThumbnailBound, std::chrono::milliseconds(2000));
    constexpr auto kBound = std::chrono::milliseconds(20);
    NeverEndingPageOne neverEnding;
    Asked asked;
    const auto late = [&asked, kBound](int page, gfx::Size maxSize) {
      asked.Add(page);
      // Its bound started before it was asked, so it has passed when this returns.
      if (page == 0) std::this_thread::sleep_until(std::chrono::steady_clock::now() + 2 * kBound);
      return gfx::Bitmap(maxSize.width, maxSize.height, gfx::clBlack);
    };
    const auto stoppable = neverEnding.Source();
    const auto counted = [&asked, stoppable](int page, gfx::Size maxSize, std::stop_token stop) {
      asked.Add(page);
      return stoppable(page, maxSize, std::move(stop));
    };
    std::unique_ptr<ui::PageDialog> dialog =
        heedsStop ? std::make_unique<ui::PageDialog>(
                        nullptr, 3,
                        [](int) {
                          return gfx::Size{10, 10};
                        },
                        counted)
                  : std::make_unique<ui::PageDialog>(nullptr, ManyPages(3), late);
    dialog->Pages()->SetThumbnailBound(kBound);
    std::atomic<bool> firstDone{false};
    connect(dialog->Pages(), &QAbstractItemModel::dataChanged, this,
            [&firstDone](const QModelIndex& from, const QModelIndex&, const QList<int>& roles) {
              firstDone = firstDone || (from.row() == 0 && roles.contains(Qt::DecorationRole));
            });
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // Page 1 is given up, blank, and the others are made.
    const auto black = [&dialog](int row) {
      const QPixmap shown = Decoration(*dialog, row);
      return !shown.isNull() && shown.toImage().pixel(0, 0) == qRgb(0, 0, 0);
    };
    QTRY_VERIFY_WITH_TIMEOUT(firstDone && black(1) && black(2), testsupport::kBeyondAnyStallMs);
    const QImage first = Decoration(*dialog, 0).toImage();
    QCOMPARE(first.size(), QSize(ui::PageDialog::kThumbnailSide, ui::PageDialog::kThumbnailSide));
    QCOMPARE(qAlpha(first.pixel(0, 0)), 0);  // the blank placeholder
    const std::vector<int> pages = asked.Pages();
    QCOMPARE(std::count(pages.begin(), pages.end(), 0), 1);
    if (heedsStop) QVERIFY(neverEnding.stopped);
    QVERIFY(!neverEnding.onWindowThread);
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

  void aPdfDocumentsResolutionGivesThePictureSizeOfTheSelectedPage() {
    Asked made;
    const loader::PdfPageQuestion question = PdfQuestion(40, made);
    ui::PageDialog dialog(
        nullptr, question.pageCount,
        [&question](int page) { return question.pictureSize(page, loader::kStartPdfDpi).pixels; },
        question.thumbnail);
    dialog.Pages()->SetThumbnailBound(std::chrono::hours(1));
    dialog.AddPageNumberField();
    const ui::PdfResolutionField field(dialog, question);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto& resolution = Child<QSpinBox>(dialog, "resolution");
    auto& size = Child<QLabel>(dialog, "pictureSize");
    QCOMPARE(resolution.value(), 300);
    QCOMPARE(resolution.minimum(), 72);
    QCOMPARE(resolution.maximum(), 1200);
    QCOMPARE(size.text(), QStringLiteral("600 \u00D7 300 pixels"));
    QCOMPARE(RowText(dialog, 1), QStringLiteral("Page 2\n600 \u00D7 300 pixels"));
    QTRY_VERIFY_WITH_TIMEOUT(made.Count() > 0, testsupport::kBeyondAnyStallMs);
    QTest::qWait(50);
    const int thumbnails = made.Count();

    // The label and the listed sizes follow the resolution; the thumbnails are not made again.
    resolution.setValue(72);
    QCOMPARE(field.Dpi(), 72);
    QCOMPARE(size.text(), QStringLiteral("144 \u00D7 72 pixels"));
    QCOMPARE(RowText(dialog, 1), QStringLiteral("Page 2\n144 \u00D7 72 pixels"));
    QTest::qWait(50);
    QCOMPARE(made.Count(), thumbnails);
  }

  void thePageNumberFieldAndTheListFollowEachOther() {
    ui::PageDialog dialog(nullptr, ManyPages(250), [](int, gfx::Size) { return gfx::Bitmap(); });
    dialog.AddPageNumberField();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto& pageNumber = Child<QSpinBox>(dialog, "pageNumber");
    QCOMPARE(pageNumber.value(), 1);
    QCOMPARE(pageNumber.maximum(), 250);
    QCOMPARE(pageNumber.text(), QStringLiteral("1 of 250"));

    // A typed number selects its page and brings it on screen.
    pageNumber.setFocus();
    pageNumber.selectAll();
    QTest::keyClicks(&pageNumber, QStringLiteral("180"));
    QCOMPARE(dialog.SelectedPage(), 179);
    const QRect row = dialog.List()->visualRect(dialog.Pages()->index(179));
    QVERIFY(row.intersects(dialog.List()->viewport()->rect()));

    dialog.List()->setFocus();
    QTest::keyClick(dialog.List(), Qt::Key_Down);
    QCOMPARE(pageNumber.value(), 181);
    QTest::keyClick(dialog.List(), Qt::Key_Home);
    QCOMPARE(pageNumber.value(), 1);
  }

  // Enter, the Load button and a double click all do nothing while the picture is refused.
  void aRefusedPictureCannotBeConfirmedAndSaysWhy() {
    Asked made;
    const loader::PdfPageQuestion question = PdfQuestion(3, made);
    bool refusalAtStart = true, refusalShown = false, stayedOpen = false, refusalAfter = true;
    QString reason;
    WhenDialogOpens([&](ui::PageDialog& dialog) {
      auto& resolution = Child<QSpinBox>(dialog, "resolution");
      auto& refusal = Child<QLabel>(dialog, "refusal");
      refusalAtStart = refusal.isVisible();
      resolution.setValue(601);
      reason = refusal.text();
      refusalShown = refusal.isVisible() && !dialog.LoadButton()->isEnabled();
      QTest::keyClick(&resolution, Qt::Key_Return);
      dialog.LoadButton()->click();
      // A double click as the platform delivers it: press, release, double click, release.
      QWidget* rows = dialog.List()->viewport();
      const QPoint third = dialog.List()->visualRect(dialog.Pages()->index(2)).center();
      QTest::mousePress(rows, Qt::LeftButton, {}, third);
      QTest::mouseRelease(rows, Qt::LeftButton, {}, third);
      QTest::mouseDClick(rows, Qt::LeftButton, {}, third);
      QTest::mouseRelease(rows, Qt::LeftButton, {}, third);
      stayedOpen = dialog.isVisible();
      resolution.setValue(600);
      refusalAfter = refusal.isVisible();
      QTest::keyClick(&resolution, Qt::Key_Return);
    });
    const std::optional<loader::PdfPageChoice> choice = ui::RunPdfPageDialog(nullptr, question);
    QVERIFY(!refusalAtStart);
    QVERIFY(refusalShown);
    QCOMPARE(reason, QStringLiteral("The picture would have more than 720000 pixels."));
    QVERIFY(stayedOpen);
    QVERIFY(!refusalAfter);
    QVERIFY(choice.has_value());
    QCOMPARE(choice->page, 2);  // the double click still selected the row
    QCOMPARE(choice->dpi, 600);
  }

  void enterConfirmsThePdfPageAndResolutionAndEscCancels() {
    Asked made;
    loader::PdfPageQuestion question = PdfQuestion(5, made);
    question.thumbnailBound = std::chrono::milliseconds(1234);
    std::chrono::milliseconds bound{};
    WhenDialogOpens([&bound](ui::PageDialog& dialog) {
      bound = dialog.Pages()->ThumbnailBound();
      QTest::keyClick(dialog.List(), Qt::Key_Down);
      QTest::keyClick(dialog.List(), Qt::Key_Return);
    });
    std::optional<loader::PdfPageChoice> choice = ui::RunPdfPageDialog(nullptr, question);
    QVERIFY(choice.has_value());
    QCOMPARE(choice->page, 1);
    QCOMPARE(choice->dpi, loader::kStartPdfDpi);
    QCOMPARE(bound, question.thumbnailBound);  // the question's bound is the dialog's

    WhenDialogOpens([](ui::PageDialog& dialog) {
      Child<QSpinBox>(dialog, "resolution").setValue(150);
      QTest::keyClick(dialog.List(), Qt::Key_Escape);
    });
    QVERIFY(!ui::RunPdfPageDialog(nullptr, question).has_value());
  }
};

}  // namespace

QTEST_MAIN(PageDialogTest)
#include "page_dialog_test.moc"
