// Opening pictures without the open dialog, in the real window: the file named on the command
// line, a file dropped on the window and File > Open Recent, each loading as Load Picture does
// after its dialog; and the open dialog starting in the last picture's folder. Every test starts
// with empty settings of its own.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

#include "gfx/bitmap.h"
#include "modal_answerer.h"
#include "private_settings.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/tiff_samples.h"
#include "tests/support/tiff_writer.h"
#include "ui/Un1Kelvara.h"
#include "ui/page_dialog.h"
#include "ui/picture_view.h"
#include "ui/recent_menu.h"
#include "ui/stored_settings.h"
#include "window_driver.h"

namespace {

using uitest::LoadPicture;
using uitest::LocalName;
using uitest::ModalAnswerer;
using uitest::ShownWindow;
using uitest::WritePicture;

// A picture of `width` x 4 whose pixels tell their column, so that two pictures of different
// widths never look alike.
gfx::Bitmap Picture(int width) {
  gfx::Bitmap picture(width, 4, gfx::clWhite);
  // Column x gets one coloured pixel, in row x % 4, with red equal to x; for width 9, x = 5 lands
  // in row 1 with red 5, and the rest stays white.
  for (int x = 0; x < width; ++x) picture.SetPixel(x, x % 4, gfx::MakeColour(x, 10, 200));
  return picture;
}

testsupport::TiffPicture GreyPage(int width, int height) {
  // A single uniform grey RGB page, so that two pages differ only by their size.
  return testsupport::RgbTiffPage(gfx::Bitmap(width, height, gfx::MakeColour(128, 128, 128)));
}

// The picture items of File > Open Recent, as their texts.
QStringList RecentItems(const ui::TForm1& form) {
  QStringList items;
  for (const QAction* action : form.OpenRecent1->actions()) {
    // Clear and the separator are skipped, so only the picture entries remain, in menu order.
    if (action == form.OpenRecent1->Clear1 || action->isSeparator()) continue;
    items.append(action->text());
  }
  return items;
}

}  // namespace

// QTest runs each private slot as a test, calling init before it and cleanup after it.
class OpeningFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void fileOnTheCommandLineLoadsAsTheDialogDoes();
  void fileOnTheCommandLineRecordsTheViewAsShown();
  void multiPageFileOnTheCommandLineAsksForThePage();
  void missingFileOnTheCommandLineIsReportedOverTheWindow();
  // Each row that this slot adds runs droppedFileLoads once with its file count.
  void droppedFileLoads_data();
  void droppedFileLoads();
  void dropWithoutALocalFileIsRefused();
  void openRecentListsThePicturesMostRecentFirst();
  void openRecentKeepsTheLastTen();
  void openRecentLoadsAndMovesThePictureToTheTop();
  void clearEmptiesOpenRecentForGood();
  void missingRecentPictureIsReportedAndForgotten();
  void openDialogStartsInTheLastPicturesFolder();
  void openDialogOnAFirstStartIsGivenNoFolder();

 private:
  // A drop of `urls` on the window's picture view, through the window as the desktop sends it.
  static void Drop(ui::TForm1& form, const QList<QUrl>& urls);

  // Each test gets its own settings and its own temporary folder; both are replaced by init, so
  // nothing carries over between tests.
  std::unique_ptr<uitest::PrivateSettings> settings_;
  std::unique_ptr<QTemporaryDir> dir_;
};

void OpeningFilesTest::init() {
  settings_ = std::make_unique<uitest::PrivateSettings>();
  QVERIFY(settings_->IsValid());
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
}

void OpeningFilesTest::cleanup() {
  // Released in reverse order of creation; resetting the temporary folder deletes it with its
  // files.
  dir_.reset();
  settings_.reset();
}

void OpeningFilesTest::Drop(ui::TForm1& form, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  QWindow* window = form.windowHandle();
  // Image1's point (100, 100) is mapped into form coordinates, which the window handle uses too,
  // so the drop lands on the picture view.
  const QPoint at = form.Image1->mapTo(&form, QPoint(100, 100));
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // Enter goes first, then the drop, both to the QWindow, so the window routes them to the widget
  // under the point as it would for a real drag.
  QApplication::sendEvent(window, &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &drop);
}

void OpeningFilesTest::fileOnTheCommandLineLoadsAsTheDialogDoes() {
  const QString path = WritePicture(dir_->filePath("page.bmp"), Picture(9));
  const auto started = ShownWindow(path);
  QVERIFY(started);
  {
    // The answerer lives only while the load is awaited; neither a file dialog nor a box may
    // appear.
    ModalAnswerer answerer;
    QTRY_VERIFY(started->Work().State().PictureLoaded);
    QCOMPARE(answerer.fileDialogs.size(), std::size_t{0});
    QVERIFY(answerer.boxes.empty());
  }

  // A second window loads the same file through the open dialog; its state and shown image must
  // equal the command-line window's.
  const auto throughDialog = ShownWindow();
  QVERIFY(throughDialog);
  LoadPicture(*throughDialog, path);
  QVERIFY(started->Work().State() == throughDialog->Work().State());
  QCOMPARE(started->Image1->ViewImage(), throughDialog->Image1->ViewImage());
}

void OpeningFilesTest::fileOnTheCommandLineRecordsTheViewAsShown() {
  // A window that comes back larger than designed: the load records the view it shows.
  ui::StorePlacement(ui::StoredWindow::Main, {QPoint(10, 20), QSize(700, 520)});
  const auto form = ShownWindow(WritePicture(dir_->filePath("page.bmp"), Picture(9)));
  QVERIFY(form);
  QTRY_VERIFY(form->Work().State().PictureLoaded);
  QCOMPARE(form->Work().State().ViewWidth, form->Image1->width());
  QCOMPARE(form->Work().State().ViewHeight, form->Image1->height());
  // The recorded width equals the view's actual width and exceeds 447, so the load used the
  // enlarged view.
  QVERIFY(form->Work().State().ViewWidth > 447);
}

void OpeningFilesTest::multiPageFileOnTheCommandLineAsksForThePage() {
  const QString path = dir_->filePath("pages.tif");
  testsupport::WriteFileBytes(LocalName(path),
                              testsupport::EncodeTiff({GreyPage(5, 4), GreyPage(7, 3)}));
  ModalAnswerer answerer;
  int pageDialogs = 0;
  // Only the page dialog is accepted here; any other dialog is left to the answerer to reject and
  // count.
  answerer.onOtherDialog = [&pageDialogs](QDialog& dialog) {
    if (qobject_cast<ui::PageDialog*>(&dialog) == nullptr) return false;
    ++pageDialogs;
    dialog.accept();  // page 1, selected when the dialog opens
    return true;
  };
  // The answerer exists before the window because the page question comes up while the window
  // starts.
  const auto form = ShownWindow(path);
  QVERIFY(form);
  QTRY_VERIFY(form->Work().State().PictureLoaded);
  QCOMPARE(pageDialogs, 1);
  // Page 1 is 5 wide and page 2 is 7, so width 5 shows the first page was loaded.
  QCOMPARE(form->Work().State().PicWidth, 5);
}

void OpeningFilesTest::missingFileOnTheCommandLineIsReportedOverTheWindow() {
  const QString path = dir_->filePath("no such page.bmp");
  ModalAnswerer answerer;
  QWidget* boxParent = nullptr;
  // The box's parent is captured before it is answered, to check it is shown over the main window.
  answerer.onBox = [&boxParent](QMessageBox& box) { boxParent = box.parentWidget(); };
  const auto form = ShownWindow(path);
  QVERIFY(form);
  QTRY_COMPARE(answerer.boxes.size(), std::size_t{1});
  // The message gives the path as given, followed by a period.
  QCOMPARE(answerer.boxes[0].text, QStringLiteral("Cannot open file ") + path + u'.');
  QCOMPARE(answerer.boxes[0].icon, QMessageBox::Critical);
  QCOMPARE(boxParent, form.get());
  QVERIFY(!form->Work().State().PictureLoaded);
  // A file that failed to open is not added to Open Recent.
  QVERIFY(form->OpenRecent1->Paths().isEmpty());
}

void OpeningFilesTest::droppedFileLoads_data() {
  QTest::addColumn<int>("files");
  QTest::newRow("one file") << 1;
  QTest::newRow("three files: the first") << 3;
}

void OpeningFilesTest::droppedFileLoads() {
  QFETCH(int, files);
  QList<QUrl> urls;
  // Files are named p0, p1, … and are 5 + i wide, so a loaded width of 5 identifies the first
  // file.
  for (int i = 0; i < files; ++i)
    urls.append(QUrl::fromLocalFile(
        WritePicture(dir_->filePath(QStringLiteral("p%1.bmp").arg(i)), Picture(5 + i))));
  const auto form = ShownWindow();
  QVERIFY(form);
  ModalAnswerer answerer;
  // Focus is put on the edit box so the drop is checked while an edit box holds the focus.
  form->Edit1->setFocus();  // over an edit box too
  Drop(*form, urls);
  QTRY_VERIFY(form->Work().State().PictureLoaded);
  QCOMPARE(form->Work().State().PicWidth, 5);
  QCOMPARE(form->Edit1->text(), QStringLiteral("1"));
  QCOMPARE(answerer.fileDialogs.size(), std::size_t{0});
  // Only the loaded file enters Open Recent, even when three were dropped.
  QCOMPARE(form->OpenRecent1->Paths(), QStringList{urls[0].toLocalFile()});
}

void OpeningFilesTest::dropWithoutALocalFileIsRefused() {
  const auto form = ShownWindow();
  QVERIFY(form);
  QMimeData data;
  // A web URL with no local file; the enter event is sent straight to the form and must stay
  // unaccepted.
  data.setUrls({QUrl(QStringLiteral("https://example.org/page.bmp"))});
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.get(), &enter);
  QVERIFY(!enter.isAccepted());
}

void OpeningFilesTest::openRecentListsThePicturesMostRecentFirst() {
  const auto form = ShownWindow();
  QVERIFY(form);
  // The item sits right after File > Picture.
  const QList<QAction*> file = form->N1->actions();
  QCOMPARE(file.indexOf(form->N2) + 1, file.indexOf(form->OpenRecent1->menuAction()));
  QCOMPARE(form->OpenRecent1->title(), QStringLiteral("Open &Recent"));
  QCOMPARE(form->OpenRecent1->Clear1->text(), QStringLiteral("&Clear"));
  QVERIFY(!form->OpenRecent1->Clear1->isEnabled());
  QVERIFY(RecentItems(*form).isEmpty());

  const QString a = WritePicture(dir_->filePath("a.bmp"), Picture(5));
  const QString b = WritePicture(dir_->filePath("b & c.bmp"), Picture(6));
  LoadPicture(*form, a);
  LoadPicture(*form, b);
  // Loading a again moves it to the top instead of listing it twice, which gives {a, b}.
  LoadPicture(*form, a);
  QCOMPARE(form->OpenRecent1->Paths(), (QStringList{a, b}));
  QCOMPARE(RecentItems(*form), (QStringList{QStringLiteral("&1 ") + a,
                                            QStringLiteral("&2 ") + dir_->filePath("b && c.bmp")}));
  QVERIFY(form->OpenRecent1->Clear1->isEnabled());
  // The separator stands between the pictures and Clear.
  const QList<QAction*> items = form->OpenRecent1->actions();
  QVERIFY(items[items.size() - 2]->isSeparator());
  QCOMPARE(items.last(), form->OpenRecent1->Clear1);

  // The next run offers the same list.
  form->close();
  const auto next = ShownWindow();
  QVERIFY(next);
  QCOMPARE(next->OpenRecent1->Paths(), (QStringList{a, b}));
}

void OpeningFilesTest::openRecentKeepsTheLastTen() {
  const auto form = ShownWindow();
  QVERIFY(form);
  QStringList loaded;
  for (int i = 0; i < 12; ++i) {
    // Prepending keeps loaded newest first, the order Open Recent uses.
    loaded.prepend(WritePicture(dir_->filePath(QStringLiteral("p%1.bmp").arg(i)), Picture(5)));
    LoadPicture(*form, loaded.first());
  }
  // Of the 12 loads only the newest 10 stay, in the menu and in the stored settings alike.
  QCOMPARE(form->OpenRecent1->Paths(), loaded.mid(0, 10));
  const QStringList items = RecentItems(*form);
  QCOMPARE(items.size(), qsizetype{10});
  QCOMPARE(items[8], QStringLiteral("&9 ") + loaded[8]);
  // The tenth item puts its mnemonic on the 0 of 10.
  QCOMPARE(items[9], QStringLiteral("1&0 ") + loaded[9]);
  QCOMPARE(ui::StoredRecentPictures(), loaded.mid(0, 10));
}

void OpeningFilesTest::openRecentLoadsAndMovesThePictureToTheTop() {
  const QString a = WritePicture(dir_->filePath("a.bmp"), Picture(5));
  const QString b = WritePicture(dir_->filePath("b.bmp"), Picture(7));
  // Stored newest first, so b heads the menu when the window starts.
  ui::StoreRecentPictures({b, a});
  const auto form = ShownWindow();
  QVERIFY(form);
  ModalAnswerer answerer;
  // The second action is a; the trigger loads it before returning, so no wait is needed.
  form->OpenRecent1->actions()[1]->trigger();  // a
  QVERIFY(form->Work().State().PictureLoaded);
  QCOMPARE(form->Work().State().PicWidth, 5);
  QCOMPARE(answerer.fileDialogs.size(), std::size_t{0});
  // The loaded picture moves to the top.
  QCOMPARE(form->OpenRecent1->Paths(), (QStringList{a, b}));
}

void OpeningFilesTest::clearEmptiesOpenRecentForGood() {
  ui::StoreRecentPictures({WritePicture(dir_->filePath("a.bmp"), Picture(5)),
                           WritePicture(dir_->filePath("b.bmp"), Picture(6))});
  const auto form = ShownWindow();
  QVERIFY(form);
  QCOMPARE(RecentItems(*form).size(), qsizetype{2});
  // Clear empties the menu, disables itself and erases the stored list, so a new window starts
  // empty.
  form->OpenRecent1->Clear1->trigger();
  QVERIFY(RecentItems(*form).isEmpty());
  QVERIFY(!form->OpenRecent1->Clear1->isEnabled());
  QVERIFY(ui::StoredRecentPictures().isEmpty());
  const auto next = ShownWindow();
  QVERIFY(next);
  QVERIFY(RecentItems(*next).isEmpty());
}

void OpeningFilesTest::missingRecentPictureIsReportedAndForgotten() {
  const QString kept = WritePicture(dir_->filePath("kept.bmp"), Picture(5));
  const QString gone = dir_->filePath("gone.bmp");
  // The missing file is first, so actions()[0] is it.
  ui::StoreRecentPictures({gone, kept});
  const auto form = ShownWindow();
  QVERIFY(form);
  ModalAnswerer answerer;
  form->OpenRecent1->actions()[0]->trigger();  // gone
  // The box was answered inside the trigger, so it is already recorded.
  QCOMPARE(answerer.boxes.size(), std::size_t{1});
  QCOMPARE(answerer.boxes[0].text, QStringLiteral("Cannot open file ") + gone + u'.');
  QVERIFY(!form->Work().State().PictureLoaded);
  // The missing entry is dropped from the menu and from the stored list; the other stays.
  QCOMPARE(form->OpenRecent1->Paths(), QStringList{kept});
  QCOMPARE(RecentItems(*form), QStringList{QStringLiteral("&1 ") + kept});
  QCOMPARE(ui::StoredRecentPictures(), QStringList{kept});
}

void OpeningFilesTest::openDialogStartsInTheLastPicturesFolder() {
  QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("pages")));
  const QString first = WritePicture(dir_->filePath("first.bmp"), Picture(5));
  const QString second = WritePicture(dir_->filePath("pages/second.bmp"), Picture(6));
  const auto form = ShownWindow();
  QVERIFY(form);
  ModalAnswerer answerer;
  QStringList folders;
  answerer.onFileDialog = [&folders](QFileDialog& dialog) {
    folders.append(dialog.directory().absolutePath());
  };
  // Three File > Picture runs: open first, open second, then cancel, recording where each dialog
  // starts.
  answerer.fileAnswers = {first, second, QString()};
  for (int i = 0; i < 3; ++i) form->N2->trigger();
  QCOMPARE(folders.size(), qsizetype{3});
  // The first dialog's folder is not checked; each later one starts where the previous picture
  // was.
  QCOMPARE(folders[1], QDir(dir_->path()).absolutePath());
  QCOMPARE(folders[2], QDir(dir_->filePath("pages")).absolutePath());

  // The next run too.
  form->close();
  // The answerer and its hook outlive the closed window, so the new window's dialog adds a fourth
  // entry.
  const auto next = ShownWindow();
  QVERIFY(next);
  answerer.fileAnswers = {QString()};
  next->N2->trigger();
  QCOMPARE(folders.size(), qsizetype{4});
  // A new window keeps the last picture's folder through the stored settings.
  QCOMPARE(folders[3], QDir(dir_->filePath("pages")).absolutePath());
}

void OpeningFilesTest::openDialogOnAFirstStartIsGivenNoFolder() {
  const auto form = ShownWindow();
  QVERIFY(form);
  ModalAnswerer answerer;
  QString folder;
  answerer.onFileDialog = [&folder](QFileDialog& dialog) {
    folder = dialog.directory().absolutePath();
  };
  // No answer is queued, so the dialog is cancelled.
  form->N2->trigger();
  // Where any file dialog given no folder starts.
  QCOMPARE(folder, QFileDialog().directory().absolutePath());
  // Opening and cancelling the dialog writes no settings file.
  QVERIFY(!QFile::exists(settings_->ProgramFile()));
}

// Creates the application, runs every test slot, and the moc include supplies the Q_OBJECT code
// for the class in this file.
QTEST_MAIN(OpeningFilesTest)
#include "opening_files_test.moc"
