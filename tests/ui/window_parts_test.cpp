// Tests of the window's parts on their own, under the offscreen platform: the up-down control's
// read, set and step rules, the message box, the error box with its full-stop rule, and the
// open-picture and save dialogs with their settings and the preview.
#include <sys/stat.h>
#include <QApplication>
#include <QFile>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <new>
#include <stdexcept>

#include "gfx/bitmap.h"
#include "modal_answerer.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/pdf_writer.h"
#include "tests/support/png_writer.h"
#include "tests/support/test_limits.h"
#include "ui/guarded_call.h"
#include "ui/message_boxes.h"
#include "ui/open_picture_dialog.h"
#include "ui/save_dialog.h"
#include "ui/up_down.h"
#include "window_driver.h"

namespace {

using testsupport::kBeyondAnyStallMs;
using uitest::ModalAnswerer;

// An edit box with an up-down control bound to it, in a shown window.
struct BoundUpDown {
  // The edit box is made first and handed to the up-down control, which binds to it on
  // construction; both are children of `window` and are deleted with it.
  BoundUpDown(int min, int max, int position)
      : edit(new QLineEdit(&window)), upDown(new ui::UpDown(&window, edit, min, max, position)) {
    // The edit box takes x 0 to 40 and the control sits right of it, 15 wide and of the same 21
    // height, so its arrow buttons have a real size that mouse clicks can land on.
    edit->setGeometry(0, 0, 40, 21);
    upDown->setGeometry(40, 0, 15, 21);
    // The window is shown and the edit box focused so that the key clicks of the tests go through
    // the edit box's own key handling.
    window.show();
    edit->setFocus();
  }
  // Replaces the edit box's text the way a user types it.
  void Type(const QString& text) {
    // Select-all then Backspace empties the box as a user would, not by setText; an empty `text`
    // sends nothing further and leaves the box empty, which is what the "empty" row needs.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    for (const QChar c : text) {
      // ASCII characters go through keyClick as ordinary keys, so digits, signs, blanks and
      // letters arrive as typed.
      if (c.unicode() < 0x80) {
        QTest::keyClick(edit, c.toLatin1());
      } else {  // QTest's key table is ASCII only: send the character as the key's text
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
    }
  }
  // Looks through the control's child tool buttons for the one with this arrow; returns nullptr if
  // there is none, and callers check for that before clicking.
  QToolButton* Arrow(Qt::ArrowType type) {
    for (QToolButton* b : upDown->findChildren<QToolButton*>()) {
      if (b->arrowType() == type) return b;
    }
    return nullptr;
  }
  // Declared before `edit` and `upDown` because their initializers take its address and members
  // are built in declaration order; moving it below them would hand an unbuilt widget to both.
  QWidget window;
  QLineEdit* edit;
  ui::UpDown* upDown;
};

}  // namespace

// Each private slot is one Qt Test case; a slot ending in _data fills the rows that the slot of
// the same name without it reads with QFETCH.
class WindowPartsTest : public QObject {
  Q_OBJECT

 private slots:
  void readingTakesAWholeNumberInRange_data();
  void readingTakesAWholeNumberInRange();
  void settingClampsAndWritesTheNumber();
  void arrowsAndKeysStepWithoutWrapping_data();
  void arrowsAndKeysStepWithoutWrapping();
  void messageBoxHasNoIconOneOkAndStandsMidScreen();
  void messageBoxClosesWithEnterAndEsc();
  void errorBoxShowsTheMessageWithAFullStop_data();
  void errorBoxShowsTheMessageWithAFullStop();
  void outOfMemoryIsShownInWords();
  void openPictureDialogPreviewsReadablePictures();
  void openPictureDialogListsPicturesOfEveryFormatInAnyCase();
  void openPictureDialogPreviewsPngPicturesAndPdfDocuments();
  void saveDialogSuggestsTheNameAndAsksNothing();
  void fileDialogsNeverReadWhatTheyListOrWhatIsTyped();

 private:
  // One temporary folder for the whole test object, shared by the tests that write pictures and
  // pages; QTemporaryDir removes it when the object is destroyed.
  QTemporaryDir dir_;
};

void WindowPartsTest::readingTakesAWholeNumberInRange_data() {
  // The control is set to 10 (5 in the range -5..5); `read` is the position after `typed` has
  // been typed into the edit box.
  QTest::addColumn<int>("min");
  QTest::addColumn<int>("max");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("read");
  // Accepted text becomes the position: "17" reads 17, the range ends 1 and 200 read as
  // themselves, and "007" reads 7, so leading zeros are allowed.
  QTest::newRow("number") << 1 << 200 << "17" << 17;
  QTest::newRow("lowest") << 1 << 200 << "1" << 1;
  QTest::newRow("highest") << 1 << 200 << "200" << 200;
  QTest::newRow("leading zeros") << 1 << 200 << "007" << 7;
  // Out-of-range numbers are refused rather than clamped: "201" and "0" leave the position at the
  // 10 set before typing.
  QTest::newRow("above range") << 1 << 200 << "201" << 10;
  QTest::newRow("below range") << 1 << 200 << "0" << 10;
  QTest::newRow("negative") << 1 << 200 << "-5" << 10;
  QTest::newRow("empty") << 1 << 200 << "" << 10;
  QTest::newRow("word") << 1 << 200 << "abc" << 10;
  // Blanks, a plus sign, an exponent, a fraction, hexadecimal and trailing letters are all
  // refused, so the rows accept only ASCII digits with an optional leading minus.
  QTest::newRow("leading blank") << 1 << 200 << " 17" << 10;
  QTest::newRow("trailing blank") << 1 << 200 << "17 " << 10;
  QTest::newRow("plus sign") << 1 << 200 << "+17" << 10;
  QTest::newRow("minus only") << 1 << 200 << "-" << 10;
  QTest::newRow("exponent") << 1 << 200 << "1e2" << 10;
  QTest::newRow("fraction") << 1 << 200 << "1.5" << 10;
  QTest::newRow("hexadecimal") << 1 << 200 << "0x10" << 10;
  QTest::newRow("digits then junk") << 1 << 200 << "12a" << 10;
  QTest::newRow("huge") << 1 << 200 << "99999999999999999999999" << 10;
  // 4294967313 is 2^32 + 17, so a reading that wrapped into 32 bits would give 17, which is in
  // range; the row expects it refused and the position kept at 10.
  QTest::newRow("huge wrapping to 17") << 1 << 200 << "4294967313" << 10;
  QTest::newRow("other digits") << 1 << 200 << QString::fromUtf8("\u0661\u0667") << 10;
  QTest::newRow("full-width digits") << 1 << 200 << QString::fromUtf8("\uff11\uff17") << 10;
  QTest::newRow("negative range") << -5 << 5 << "-3" << -3;
  // In -5..5 a leading minus is allowed, and "-0" reads as 0.
  QTest::newRow("negative zero") << -5 << 5 << "-0" << 0;
  // The control was set to 10 and clamped to 5 in -5..5, so refusing "-6" leaves 5, not 10.
  QTest::newRow("below negative range") << -5 << 5 << "-6" << 5;
}

void WindowPartsTest::readingTakesAWholeNumberInRange() {
  QFETCH(int, min);
  QFETCH(int, max);
  QFETCH(QString, typed);
  QFETCH(int, read);
  // Built at 1 and then set to 10, which the range -5..5 clamps to 5; that value is what every
  // refused row expects to remain.
  BoundUpDown control(min, max, 1);
  control.upDown->SetPosition(10);
  control.Type(typed);
  // The typed text reaches the box unchanged, even for refused input, before any reading happens.
  QCOMPARE(control.edit->text(), typed);
  QCOMPARE(control.upDown->Position(), read);
  QCOMPARE(control.edit->text(), typed);  // reading never rewrites the text
  // Junk typed afterwards leaves the position read last.
  control.Type("x");
  QCOMPARE(control.upDown->Position(), read);
}

void WindowPartsTest::settingClampsAndWritesTheNumber() {
  BoundUpDown control(1, 200, 1);
  // Building the control writes its starting position into the edit box as text.
  QCOMPARE(control.edit->text(), QStringLiteral("1"));
  // Pairs of value set and value stored: 250 clamps to 200, 0 and -7 clamp to 1, and the ends of
  // the range are kept as they are.
  const std::pair<int, int> cases[] = {{17, 17}, {250, 200}, {0, 1}, {-7, 1}, {200, 200}};
  for (const auto& [value, stored] : cases) {
    control.upDown->SetPosition(value);
    QCOMPARE(control.upDown->Position(), stored);
    // Setting writes the clamped number, not the one asked for, back into the edit box.
    QCOMPARE(control.edit->text(), QString::number(stored));
  }
}

void WindowPartsTest::arrowsAndKeysStepWithoutWrapping_data() {
  // A control of 1..9 at 5 whose edit box holds `typed`; `how` steps it once.
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("how");
  QTest::addColumn<QString>("shown");
  QTest::newRow("Up key") << "5"
                          << "up key"
                          << "6";
  QTest::newRow("Down key") << "5"
                            << "down key"
                            << "4";
  QTest::newRow("up arrow") << "5"
                            << "up arrow"
                            << "6";
  QTest::newRow("down arrow") << "5"
                              << "down arrow"
                              << "4";
  // The typed 8 is read before stepping, so Up gives 9 rather than 6 from the starting 5.
  QTest::newRow("typed number first") << "8"
                                      << "up key"
                                      << "9";
  // At 9, the top of 1..9, stepping up stays at 9 instead of wrapping round to 1; at 1 stepping
  // down stays at 1.
  QTest::newRow("no wrap at the top") << "9"
                                      << "up arrow"
                                      << "9";
  QTest::newRow("no wrap at the bottom") << "1"
                                         << "down key"
                                         << "1";
  // "junk" is refused, so the step starts from the last good position 5 and shows 6.
  QTest::newRow("junk keeps the last") << "junk"
                                       << "up key"
                                       << "6";
  // "12" lies outside 1..9 and is refused too; Down steps from 5 to 4.
  QTest::newRow("out of range keeps the last") << "12"
                                               << "down arrow"
                                               << "4";
}

void WindowPartsTest::arrowsAndKeysStepWithoutWrapping() {
  QFETCH(QString, typed);
  QFETCH(QString, how);
  QFETCH(QString, shown);
  BoundUpDown control(1, 9, 5);
  control.Type(typed);
  // The `how` text picks the step: Up or Down keys go to the edit box, the two arrows are clicked
  // with the mouse on the control's tool buttons.
  if (how == "up key" || how == "down key") {
    QTest::keyClick(control.edit, how == "up key" ? Qt::Key_Up : Qt::Key_Down);
  } else {
    QToolButton* arrow = control.Arrow(how == "up arrow" ? Qt::UpArrow : Qt::DownArrow);
    QVERIFY(arrow != nullptr);
    QTest::mouseClick(arrow, Qt::LeftButton);
  }
  QCOMPARE(control.edit->text(), shown);
  // The text shown and the position agree after every step, so stepping rewrites the box.
  QCOMPARE(control.upDown->Position(), shown.toInt());
}

void WindowPartsTest::messageBoxHasNoIconOneOkAndStandsMidScreen() {
  QWidget owner;
  // A small owner window away from the screen's centre, so a box that is centred on the screen is
  // told apart from one centred on its owner.
  owner.setGeometry(10, 10, 200, 100);
  owner.show();
  QString longText;
  // Sixty copies of a 22-character phrase give 1320 characters, far more than one line, so the box
  // has to wrap its text.
  for (int i = 0; i < 60; ++i) longText += QStringLiteral("several words of text ");
  ModalAnswerer answerer;
  ui::ShowMessage(&owner, longText);
  QCOMPARE(answerer.boxes.size(), std::size_t{1});
  const uitest::SeenBox& box = answerer.boxes[0];
  QCOMPARE(box.title, QStringLiteral("Kelvara 1.1"));
  QCOMPARE(box.text, longText);
  QCOMPARE(box.icon, QMessageBox::NoIcon);
  QVERIFY(box.okIsTheButton);
  // The wrapped text is wider than a quarter of the screen and at most half of it.
  QVERIFY(box.textWidth > box.screen.width() / 4);  // the text was long enough to wrap
  QVERIFY(box.textWidth <= box.screen.width() / 2);
  // Allows two pixels in all between the box's centre and the screen's for rounding when halving
  // odd sizes.
  QVERIFY((box.frame.center() - box.screen.center()).manhattanLength() <= 2);
}

void WindowPartsTest::messageBoxClosesWithEnterAndEsc() {
  // Return, the keypad's Enter and Escape each close the box; a fresh answerer per key keeps
  // exactly one box in its record.
  for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    ModalAnswerer answerer;
    answerer.boxKey = key;
    // A null owner is accepted; the box is then shown without a parent.
    ui::ShowMessage(nullptr, QStringLiteral("Area not mapped yet"));
    QCOMPARE(answerer.boxes.size(), std::size_t{1});
    QCOMPARE(answerer.boxes[0].text, QStringLiteral("Area not mapped yet"));
    QVERIFY(answerer.boxes[0].closedByKey);
  }
}

void WindowPartsTest::errorBoxShowsTheMessageWithAFullStop_data() {
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("shown");
  // A full stop is added after a letter, a digit, '/' or '~'.
  QTest::newRow("letter") << "Stream read error"
                          << "Stream read error.";
  QTest::newRow("digit") << "Cannot open file page7"
                         << "Cannot open file page7.";
  QTest::newRow("slash") << "Cannot open file pages/"
                         << "Cannot open file pages/.";
  QTest::newRow("tilde") << "at ~"
                         << "at ~.";
  // After a full stop, comma, minus, exclamation mark or blank the message is shown as it is.
  QTest::newRow("full stop") << "Bitmap image is not valid."
                             << "Bitmap image is not valid.";
  QTest::newRow("comma") << "no,"
                         << "no,";
  QTest::newRow("minus") << "no -"
                         << "no -";
  QTest::newRow("exclamation") << "no!"
                               << "no!";
  QTest::newRow("blank") << "no "
                         << "no ";
  // A letter outside ASCII gets a full stop like any other letter.
  QTest::newRow("non-ASCII letter")
      << QString::fromUtf8("caf\u00e9") << QString::fromUtf8("caf\u00e9.");
  // An empty message stays empty: no lone full stop is shown.
  QTest::newRow("empty") << ""
                         << "";
}

void WindowPartsTest::errorBoxShowsTheMessageWithAFullStop() {
  QFETCH(QString, message);
  QFETCH(QString, shown);
  ModalAnswerer answerer;
  // The program goes on with what the command did before it threw: nothing leaves the wrapper.
  int stepsDone = 0;
  // The command's throw is caught inside the wrapper, which shows the box;
  // QVERIFY_THROWS_NO_EXCEPTION fails if anything escapes it.
  QVERIFY_THROWS_NO_EXCEPTION(ui::RunShowingErrors(nullptr, [&] {
    ++stepsDone;
    throw std::runtime_error(message.toStdString());
  }));
  // The command ran once, so the wrapper does not repeat a command that failed.
  QCOMPARE(stepsDone, 1);
  QCOMPARE(answerer.boxes.size(), std::size_t{1});
  QCOMPARE(answerer.boxes[0].text, shown);
  QCOMPARE(answerer.boxes[0].title, QStringLiteral("Kelvara 1.1"));
  QCOMPARE(answerer.boxes[0].icon, QMessageBox::Critical);
  QVERIFY(answerer.boxes[0].okIsTheButton);

  // A command that throws nothing shows nothing.
  ui::RunShowingErrors(nullptr, [] {});
  // The count is still 1, so a command that returns normally adds no box.
  QCOMPARE(answerer.boxes.size(), std::size_t{1});
}

void WindowPartsTest::outOfMemoryIsShownInWords() {
  ModalAnswerer answerer;
  // std::bad_alloc's own message depends on the library, so the box is expected to carry the fixed
  // words below instead.
  ui::RunShowingErrors(nullptr, [] { throw std::bad_alloc(); });
  QCOMPARE(answerer.boxes.size(), std::size_t{1});
  QCOMPARE(answerer.boxes[0].text, QStringLiteral("Out of memory."));
  QCOMPARE(answerer.boxes[0].icon, QMessageBox::Critical);
}

// Bounds no stall of a busy machine comes near, so that a preview is never missing for being
// slow; only a test of a bound shortens one.
loader::PreviewLimits Unhurried() {
  // Long bounds built around the helper program whose path the build gives in the macro.
  return testsupport::UnhurriedPreviewLimits(KELVARA_HELPER_PATH);
}

// The order is checked: entry 0 must be the filter selected at first, and the tests pick the JPEG
// and PDF filters by their indices 3 and 5.
const QStringList kPictureFilters = {"Pictures (*.bmp *.png *.jpg *.jpeg *.tif *.tiff *.pdf)",
                                     "Bitmaps (*.bmp)",
                                     "PNG pictures (*.png)",
                                     "JPEG pictures (*.jpg *.jpeg)",
                                     "TIFF pictures (*.tif *.tiff)",
                                     "PDF documents (*.pdf)"};

void WindowPartsTest::openPictureDialogPreviewsReadablePictures() {
  QVERIFY(dir_.isValid());
  // A 600 by 300 picture, two to one, in the colour 0x0000FF, which the typed preview later
  // expects as pure red.
  const QString picture =
      uitest::WritePicture(dir_.filePath("wide.bmp"), gfx::Bitmap(600, 300, 0x0000FFu));
  const QString junk = dir_.filePath("junk.bmp");
  // Five bytes of text under a picture's name: the dialog must show no preview for it.
  testsupport::WriteFileBytes(QFile::encodeName(junk).toStdString(), {'n', 'o', 't', ' ', 'a'});

  // Thin lines: a 1-pixel black row and a 1-pixel green column in a picture reduced tenfold.
  gfx::Bitmap lines(1560, 780, gfx::clWhite);
  // Row 391 and column 777 are not multiples of ten, so taking one pixel at each 10 by 10 cell's
  // corner would miss both lines.
  for (int x = 0; x < 1560; ++x) lines.SetPixel(x, 391, gfx::clBlack);
  for (int y = 0; y < 780; ++y) lines.SetPixel(777, y, 0x008000u);
  const QString linesPath = uitest::WritePicture(dir_.filePath("lines.bmp"), lines);

  ModalAnswerer answerer;
  // The first dialog chooses the wide picture; the empty answer makes the second one cancel.
  answerer.fileAnswers = {picture, ""};
  QSize previewSize;
  bool junkHasNoPreview = false;
  QImage linesPreview;
  bool droppedStaysDropped = false;
  QImage typedPreview;
  answerer.onFileDialog = [&](QFileDialog& dialog) {
    auto* open = qobject_cast<ui::OpenPictureDialog*>(&dialog);
    QVERIFY(open != nullptr);
    // The limits are set before the first change of choice so that every preview here runs under
    // the long bounds.
    open->SetPreviewLimits(Unhurried());
    // Emits the signal the dialog sends when the choice moves, waits until no preview is pending,
    // then copies what the preview label shows.
    const auto previewOf = [&](const QString& path, QImage& shown) {
      emit dialog.currentChanged(path);
      QTRY_VERIFY_WITH_TIMEOUT(!open->PreviewPending(), kBeyondAnyStallMs);
      shown = open->Preview()->pixmap().toImage();
    };
    QImage shown;
    previewOf(picture, shown);
    previewSize = shown.size();
    previewOf(junk, shown);
    junkHasNoPreview = shown.isNull();
    previewOf(linesPath, linesPreview);

    // A preview still being computed when the choice moves on is never shown.
    emit dialog.currentChanged(linesPath);
    emit dialog.currentChanged(junk);
    QTRY_VERIFY_WITH_TIMEOUT(!open->PreviewPending(), kBeyondAnyStallMs);
    // An extra wait gives a late lines result time to arrive; the label must still be empty
    // afterwards.
    QTest::qWait(100);
    droppedStaysDropped = open->Preview()->pixmap().isNull();

    // A full path typed into the name box is previewed too.
    emit dialog.currentChanged(dir_.path());
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    name->selectAll();
    QTest::keyClicks(name, picture);
    // Waits for a finished, non-empty preview, since each typed character may start and drop a
    // preview.
    QTRY_VERIFY_WITH_TIMEOUT(!open->PreviewPending() && !open->Preview()->pixmap().isNull(),
                             kBeyondAnyStallMs);
    typedPreview = open->Preview()->pixmap().toImage();
  };
  const std::optional<std::string> chosen = ui::RunOpenPictureDialog(nullptr);
  QVERIFY(chosen.has_value());
  QCOMPARE(QFile::decodeName(QByteArray::fromStdString(*chosen)), picture);
  QVERIFY(!previewSize.isEmpty());
  // The preview fits a 160 by 160 square, and its width is twice its height like the 600 by 300
  // picture.
  QVERIFY(previewSize.width() <= 160 && previewSize.height() <= 160);
  QCOMPARE(previewSize.width(), 2 * previewSize.height());  // the picture's shape is kept
  QVERIFY(junkHasNoPreview);
  QVERIFY(droppedStaysDropped);
  QCOMPARE(typedPreview.size(), previewSize);
  QCOMPARE(typedPreview.pixel(0, 0), qRgb(255, 0, 0));

  // Every cell the lines cross shows them: 1560 x 780 reduced to 156 x 78, row 391 in preview
  // row 39, column 777 in preview column 77.
  QCOMPARE(linesPreview.size(), QSize(156, 78));
  for (int y = 0; y < 78; ++y) {
    for (int x = 0; x < 156; ++x) {
      const QRgb want = y == 39 ? qRgb(0, 0, 0) : x == 77 ? qRgb(0, 0x80, 0) : qRgb(255, 255, 255);
      QVERIFY2(linesPreview.pixel(x, y) == want, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }
  }

  QVERIFY(!ui::RunOpenPictureDialog(nullptr).has_value());  // cancelled

  // Both runs of the dialog were seen; the first one's settings are checked as a sample.
  QCOMPARE(answerer.fileDialogs.size(), std::size_t{2});
  const uitest::SeenFileDialog& seen = answerer.fileDialogs[0];
  QCOMPARE(seen.nameFilters, kPictureFilters);
  QCOMPARE(seen.acceptMode, QFileDialog::AcceptOpen);
  QCOMPARE(seen.fileMode, QFileDialog::ExistingFile);
  QVERIFY(seen.options.testFlag(QFileDialog::DontUseNativeDialog));
  QVERIFY(seen.sizeGripEnabled);
}

void WindowPartsTest::openPictureDialogListsPicturesOfEveryFormatInAnyCase() {
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  // Names in upper, lower and mixed case for each suffix the filters list, five suffixes in ten
  // names.
  const QStringList pictures = {"SCAN.TIF", "IMG_0001.JPG", "page.png", "Page.Jpeg", "old.bmp",
                                "OLD2.BMP", "g4.tiff",      "shot.PNG", "paper.pdf", "REPORT.PDF"};
  // The text file and the page file match no filter, so they must not be among the listed names.
  for (const QString& name : pictures + QStringList{"notes.txt", "page.ddp"}) {
    testsupport::WriteFileBytes(QFile::encodeName(folder.filePath(name)).toStdString(), {'x'});
  }
  // Reads the names the dialog's file model holds under `path`, sorted; with no model the list is
  // empty and the counts below fail.
  const auto listed = [](QFileDialog& dialog, const QString& path) {
    auto* model = dialog.findChild<QFileSystemModel*>();
    QStringList names;
    if (model == nullptr) return names;
    const QModelIndex parent = model->index(path);
    for (int row = 0; row < model->rowCount(parent); ++row) {
      names << model->fileName(model->index(row, 0, parent));
    }
    names.sort();
    return names;
  };
  ModalAnswerer answerer;
  QString selectedFilter;
  QStringList all, onlyJpeg, onlyPdf;
  answerer.onFileDialog = [&](QFileDialog& dialog) {
    selectedFilter = dialog.selectedNameFilter();
    // The spy is attached before the folder changes so that the load signal cannot be missed.
    QSignalSpy loaded(dialog.findChild<QFileSystemModel*>(), &QFileSystemModel::directoryLoaded);
    dialog.setDirectory(folder.path());
    QTRY_VERIFY(loaded.contains(QVariantList{folder.path()}));
    // The model fills itself over time, so the count is retried; it must equal the ten pictures,
    // which leaves the two other files out of the model's rows.
    QTRY_COMPARE(listed(dialog, folder.path()).size(), pictures.size());
    all = listed(dialog, folder.path());
    // Index 3 is the JPEG filter: "IMG_0001.JPG" and "Page.Jpeg" match it regardless of case.
    dialog.selectNameFilter(kPictureFilters[3]);
    QTRY_COMPARE(listed(dialog, folder.path()).size(), 2);
    onlyJpeg = listed(dialog, folder.path());
    dialog.selectNameFilter(kPictureFilters[5]);
    QTRY_VERIFY(listed(dialog, folder.path()).contains("paper.pdf"));
    onlyPdf = listed(dialog, folder.path());
  };
  QVERIFY(!ui::RunOpenPictureDialog(nullptr).has_value());
  QCOMPARE(selectedFilter, kPictureFilters[0]);
  QStringList expected = pictures;
  expected.sort();
  QCOMPARE(all, expected);
  QCOMPARE(onlyJpeg, (QStringList{"IMG_0001.JPG", "Page.Jpeg"}));
  // The default sort compares case-sensitively, so "REPORT.PDF" comes before "paper.pdf".
  QCOMPARE(onlyPdf, (QStringList{"REPORT.PDF", "paper.pdf"}));
}

// The preview of a PNG picture and of a PDF document's first page, the latter drawn by the real
// render helper; a helper that hangs leaves the dialog working and shows nothing.
void WindowPartsTest::openPictureDialogPreviewsPngPicturesAndPdfDocuments() {
  QVERIFY(dir_.isValid());
  gfx::Bitmap lines(1560, 780, gfx::clWhite);
  for (int x = 0; x < 1560; ++x) lines.SetPixel(x, 391, gfx::clBlack);
  testsupport::PngPicture png;
  png.width = 1560;
  png.height = 780;
  png.colour = testsupport::PngColour::kGrey;
  // The grey samples are the red part of each pixel: 255 for white, 0 for the black row 391.
  for (int y = 0; y < 780; ++y) {
    for (int x = 0; x < 1560; ++x) png.samples.push_back(gfx::RedOf(lines.Pixel(x, y)));
  }
  const QString pngPath = dir_.filePath("lines.png");
  testsupport::WriteFileBytes(QFile::encodeName(pngPath).toStdString(),
                              testsupport::EncodePng(png));
  const QString pdfPath = dir_.filePath("figure.pdf");
  // A 200 by 100 page whose drawing strokes a black line one unit wide at height 50 across the
  // page.
  testsupport::WritePdf(QFile::encodeName(pdfPath).toStdString(),
                        {{200, 100, {}, 0, "0 0 0 RG 1 w 0 50 m 200 50 l S"}});
  const QString otherPdf = dir_.filePath("other.pdf");
  // A copy under another name gives a second path whose preview has not been made yet.
  QVERIFY(QFile::copy(pdfPath, otherPdf));

  ModalAnswerer answerer;
  // One empty answer: the dialog ends cancelled after the handler's checks.
  answerer.fileAnswers = {""};
  QImage pngPreview, pdfPreview, afterHang;
  bool nothingWhileHanging = false;
  bool typingWorkedWhileHanging = false;
  answerer.onFileDialog = [&](QFileDialog& dialog) {
    auto* open = qobject_cast<ui::OpenPictureDialog*>(&dialog);
    QVERIFY(open != nullptr);
    loader::PreviewLimits limits = Unhurried();
    open->SetPreviewLimits(limits);
    const auto previewOf = [&](const QString& path, QImage& shown) {
      emit dialog.currentChanged(path);
      QTRY_VERIFY_WITH_TIMEOUT(!open->PreviewPending(), kBeyondAnyStallMs);
      shown = open->Preview()->pixmap().toImage();
    };
    previewOf(pngPath, pngPreview);
    previewOf(pdfPath, pdfPreview);

    // While the helper hangs (its bound far off), the dialog takes typing.
    limits.load.pdf.helperArguments = {"--test-fault=hang@thumbnail"};
    open->SetPreviewLimits(limits);
    emit dialog.currentChanged(otherPdf);
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    // The preview is still pending right after the change, so it runs without holding up the
    // dialog.
    QVERIFY(open->PreviewPending());
    name->clear();
    QTest::keyClicks(name, QStringLiteral("typed while hanging"));
    // Typing finished while the preview was pending, which shows the dialog kept handling events
    // while the helper hung.
    typingWorkedWhileHanging =
        open->PreviewPending() && name->text() == QStringLiteral("typed while hanging");
    // Picking another file while a helper hangs drops that preview at once.
    emit dialog.currentChanged(pdfPath);
    previewOf(pngPath, afterHang);
    // With a short bound, the bound alone ends a hanging helper's preview, which shows nothing.
    limits.pdfBound = testsupport::kShortLimit;
    open->SetPreviewLimits(limits);
    emit dialog.currentChanged(otherPdf);
    QVERIFY(open->PreviewPending());
    QTRY_VERIFY_WITH_TIMEOUT(!open->PreviewPending(), kBeyondAnyStallMs);
    nothingWhileHanging = open->Preview()->pixmap().isNull();
  };
  QVERIFY(!ui::RunOpenPictureDialog(nullptr).has_value());

  QCOMPARE(pngPreview.size(), QSize(156, 78));
  for (int x = 0; x < 156; ++x) {
    QCOMPARE(pngPreview.pixel(x, 39), qRgb(0, 0, 0));
    QCOMPARE(pngPreview.pixel(x, 38), qRgb(255, 255, 255));
  }
  QCOMPARE(pdfPreview.size(), QSize(156, 78));
  QCOMPARE(pdfPreview.pixel(10, 10), qRgb(255, 255, 255));
  // The line at height 50 of 100 maps to row 39 of 78, and smoothing may put it into row 38
  // instead, so either row being dark enough passes.
  QVERIFY(qGray(pdfPreview.pixel(78, 39)) < 160 || qGray(pdfPreview.pixel(78, 38)) < 160);
  QVERIFY(typingWorkedWhileHanging);
  QVERIFY(nothingWhileHanging);
  QCOMPARE(afterHang, pngPreview);
}

void WindowPartsTest::saveDialogSuggestsTheNameAndAsksNothing() {
  QVERIFY(dir_.isValid());
  ModalAnswerer answerer;
  const QString existing = dir_.filePath("Page3.ddp");
  testsupport::WriteFileBytes(QFile::encodeName(existing).toStdString(), {'x'});
  // Three answers: an existing page, a name typed without a suffix, and an empty one that cancels.
  answerer.fileAnswers = {existing, dir_.filePath("typed"), ""};

  const std::optional<std::string> replaced = ui::RunSaveDialog(nullptr, "Page3");
  QVERIFY(replaced.has_value());
  QCOMPARE(QFile::decodeName(QByteArray::fromStdString(*replaced)), existing);
  const std::optional<std::string> typed = ui::RunSaveDialog(nullptr, "Page4");
  QVERIFY(typed.has_value());
  // The default suffix "kvr" is added to the typed name that has none.
  QCOMPARE(QFile::decodeName(QByteArray::fromStdString(*typed)), dir_.filePath("typed.kvr"));
  QVERIFY(!ui::RunSaveDialog(nullptr, "Page5").has_value());

  // No box appears before the existing file is chosen, since DontConfirmOverwrite is set.
  QVERIFY(answerer.boxes.empty());  // no question before replacing a file
  QCOMPARE(answerer.otherModals, 0);
  QCOMPARE(answerer.fileDialogs.size(), std::size_t{3});
  const uitest::SeenFileDialog& seen = answerer.fileDialogs[0];
  QCOMPARE(seen.title, QStringLiteral("Save as text"));
  QCOMPARE(seen.nameFilters, QStringList{"Digital diagramm pages (*.ddp)"});
  QCOMPARE(seen.defaultSuffix, QStringLiteral("kvr"));
  QCOMPARE(seen.acceptMode, QFileDialog::AcceptSave);
  QVERIFY(seen.options.testFlag(QFileDialog::DontConfirmOverwrite));
  QVERIFY(seen.options.testFlag(QFileDialog::DontUseNativeDialog));
  QVERIFY(seen.sizeGripEnabled);
  // The name passed in is what the dialog puts in its name box, without a suffix.
  QCOMPARE(seen.typedName, QStringLiteral("Page3"));
  QCOMPARE(answerer.fileDialogs[1].typedName, QStringLiteral("Page4"));
}

void WindowPartsTest::fileDialogsNeverReadWhatTheyListOrWhatIsTyped() {
  // A FIFO with no writer, an endless device and /proc/kmsg (a "regular" file that streams the
  // kernel's log and blocks when it has nothing new) are listed and typed in both dialogs. The
  // dialogs may look at names and kinds only: a dialog that opened one of them would hang here.
  QTemporaryDir special;
  QVERIFY(special.isValid());
  QStringList names;
  for (const char* suffix : {".bmp", ".ddp"}) {
    const QString fifo = special.filePath(QStringLiteral("pipe") + suffix);
    // mkfifo returns 0 on success; with no writer, opening the pipe for reading would block.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The links carry the suffixes the two dialogs filter on, so each special file is listed in
    // both.
    QVERIFY(QFile::link("/dev/zero", special.filePath(QStringLiteral("zero") + suffix)));
    QVERIFY(QFile::link("/proc/kmsg", special.filePath(QStringLiteral("kmsg") + suffix)));
    names << fifo << special.filePath(QStringLiteral("zero") + suffix)
          << special.filePath(QStringLiteral("kmsg") + suffix);
  }
  // The pipe, /dev/zero and /proc/kmsg are also typed by their own paths, without the links.
  const QStringList typed = {names[0], QStringLiteral("/dev/zero"), QStringLiteral("/proc/kmsg")};

  int dialogsSeen = 0;
  ModalAnswerer answerer;
  answerer.onFileDialog = [&](QFileDialog& dialog) {
    ++dialogsSeen;
    auto* model = dialog.findChild<QFileSystemModel*>();
    QVERIFY(model != nullptr);
    // Listed: the model works out icon and type of every entry of a folder it lists, shown or
    // filtered out, on this thread.
    for (const QString& folder : {special.path(), QStringLiteral("/proc")}) {
      QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
      dialog.setDirectory(folder);
      QTRY_VERIFY(loaded.contains(QVariantList{folder}));
      // Lets the model's pending work for the folder run before the entries are read.
      QCoreApplication::processEvents();
      const QModelIndex parent = model->index(folder);
      QVERIFY(model->rowCount(parent) > 0);
      for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex entry = model->index(row, 0, parent);
        // A type for every entry shows the model did examine each one, so any read would have
        // happened by now.
        QVERIFY2(!model->type(entry).isEmpty(), qPrintable(model->filePath(entry)));
      }
    }
    // Typed into the name box, which looks each path up as it grows.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    // The save dialog is not an open-picture dialog, so the preview checks are skipped for it.
    const auto* open = qobject_cast<ui::OpenPictureDialog*>(&dialog);
    for (const QString& path : typed) {
      name->selectAll();
      QTest::keyClicks(name, path);
      if (open != nullptr) {
        QTRY_VERIFY_WITH_TIMEOUT(!open->PreviewPending(), kBeyondAnyStallMs);
        // None of these paths gets a preview, since reading them would never give a picture.
        QVERIFY(open->Preview()->pixmap().isNull());
      }
    }
  };
  // With no answers queued, both dialogs are expected to end without a path.
  QVERIFY(!ui::RunOpenPictureDialog(nullptr).has_value());
  QVERIFY(!ui::RunSaveDialog(nullptr, "Page1").has_value());
  // The handler ran once per dialog, so both dialogs went through the listing and the typing.
  QCOMPARE(dialogsSeen, 2);
}

// QTEST_MAIN runs each private slot under its own QApplication, and the moc include is needed
// because the Q_OBJECT class is defined in this file.
QTEST_MAIN(WindowPartsTest)
#include "window_parts_test.moc"
