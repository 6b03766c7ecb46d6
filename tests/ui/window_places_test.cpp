// The windows' places in the real window on a wide offscreen screen: the main window as designed
// on a first start and where it was closed on the next, the Axes window beside the main window
// (right, left or over it, always wholly on the screen) or where it was closed when that is
// still on the screen, and closing with scanned samples that are neither saved, exported nor
// copied. Every test starts with empty settings of its own.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>

#include "gfx/bitmap.h"
#include "modal_answerer.h"
#include "private_settings.h"
#include "ui/Un1Kelvara.h"
#include "ui/axes_window.h"
#include "ui/picture_view.h"
#include "ui/stored_settings.h"
#include "ui/window_placement.h"
#include "window_driver.h"

namespace {

using uitest::LocalName;
using uitest::ModalAnswerer;
using uitest::ShownWindow;
using uitest::WritePicture;

// The exact text the one question box must show when the main window closes with scanned samples
// that have gone nowhere; closingWithUnsavedSamplesAsks compares the box against it.
constexpr char kQuestion[] = "The scanned samples are not saved. Quit anyway?";

// Every pixel number in these tests rests on this rectangle, and init fails each test unless it
// measures 1900 x 1000.
QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

}  // namespace

// Each private slot is a Qt Test function, and init and cleanup run around every one of them, once
// per data row. A slot ending in _data supplies the rows that its namesake reads with QFETCH.
class WindowPlacesTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void firstStartIsAsDesigned();
  void nextStartIsWhereTheWindowWasClosed();
  void axesWindowGoesBesideTheMainWindow_data();
  void axesWindowGoesBesideTheMainWindow();
  void axesWindowComesBackWhereItWasWhenThatIsOnTheScreen_data();
  void axesWindowComesBackWhereItWasWhenThatIsOnTheScreen();
  void placeBesideKeepsTheWindowOnTheScreen_data();
  void placeBesideKeepsTheWindowOnTheScreen();
  void closingWithUnsavedSamplesAsks_data();
  void closingWithUnsavedSamplesAsks();
  void closingAfterTheSamplesWentSomewhereDoesNotAsk_data();
  void closingAfterTheSamplesWentSomewhereDoesNotAsk();

 private:
  // Loads a 6 x 10 page with a short curve, picks its colours, maps a band and scans it, all
  // through the window's own workspace.
  void ScanAPage(ui::TForm1& form);

  std::unique_ptr<uitest::PrivateSettings> settings_;
  std::unique_ptr<QTemporaryDir> dir_;
};

// Checks the screen size first. Then it gives the test its own settings store, so no placement or
// recent picture stored by an earlier test is read back, and its own temporary folder for page and
// export files.
void WindowPlacesTest::init() {
  QCOMPARE(Available().size(), QSize(1900, 1000));
  settings_ = std::make_unique<uitest::PrivateSettings>();
  QVERIFY(settings_->IsValid());
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
}

// Dropping both ends this test's folder and settings, so the next test starts with nothing stored.
void WindowPlacesTest::cleanup() {
  dir_.reset();
  settings_.reset();
}

void WindowPlacesTest::ScanAPage(ui::TForm1& form) {
  constexpr gfx::Colour ink = gfx::MakeColour(20, 40, 200);
  gfx::Bitmap page(6, 10, gfx::clWhite);
  // For x from 1 to 5 the ink goes to row 4 when x is odd and to row 3 when x is even, a short
  // zigzag. Its first pixel, (1, 4), is the one aimed at below.
  for (int x = 1; x < 6; ++x) page.SetPixel(x, 3 + x % 2, ink);
  const QString path = WritePicture(dir_->filePath(QStringLiteral("page.bmp")), page);
  form.OpenPictureFile(LocalName(path));
  QVERIFY(form.Work().State().PictureLoaded);
  workspace::Workspace& work = form.Work();
  form.TrackBar1->setValue(20);  // a pointer square of one pixel
  const QSize view = form.Image1->size();
  // Turns a picture pixel into the first view pixel at or past its scaled corner, because (x *
  // width + 5) / 6 rounds x * width / 6 up. With a 600 x 400 view, pixel (1, 4) lands on (100,
  // 160).
  const auto viewPoint = [view](int x, int y) {
    return QPoint((x * view.width() + 5) / 6, (y * view.height() + 9) / 10);
  };
  const QPoint onInk = viewPoint(1, 4);
  // The right release over the picture view puts the pointer square on the ink, so the left
  // release in the middle of the frame picks the line colour. The pointer then moves to the white
  // corner, and the right release in the frame picks the background.
  work.Image1MouseUp(workspace::MouseButton::Right, {}, onInk.x(), onInk.y());
  work.Image2MouseUp(workspace::MouseButton::Left, {}, 64, 64);
  work.Image1MouseUp(workspace::MouseButton::Right, {}, 0, 0);
  work.Image2MouseUp(workspace::MouseButton::Right, {}, 64, 64);
  // Grid1Click starts the band. The plain press near the top and the press with the first shift
  // flag on the view's last row bound it, and Scan1Click then samples it.
  work.Grid1Click();
  work.Image1MouseDown(workspace::MouseButton::Left, {}, 2, 1);
  work.Image1MouseDown(workspace::MouseButton::Left, {true, false, false}, 2, view.height() - 1);
  work.Scan1Click();
  // Both flags must hold here, or the closing tests would not be testing a window that has
  // something unsaved to ask about.
  QVERIFY(work.State().ScannedSinceLoad);
  QVERIFY(work.State().SamplesUnsaved);
}

void WindowPlacesTest::firstStartIsAsDesigned() {
  const auto form = ShownWindow();
  QVERIFY(form);
  // With empty settings, the window takes its designed position and central size.
  QCOMPARE(form->pos(), QPoint(98, 104));
  QCOMPARE(form->centralWidget()->size(), QSize(617, 434));
  form->close();
  // Closing stores where the window was, and nothing else yet.
  QCOMPARE(ui::StoredPlacement(ui::StoredWindow::Main)->position, QPoint(98, 104));
  // The Axes window was never opened in this run, and closing stores nothing for it.
  QVERIFY(!ui::StoredPlacement(ui::StoredWindow::Axes));
  QVERIFY(ui::StoredRecentPictures().isEmpty());
}

void WindowPlacesTest::nextStartIsWhereTheWindowWasClosed() {
  {
    // The first window lives only in this block, so it is gone before the second one is made from
    // the stored settings.
    const auto form = ShownWindow();
    QVERIFY(form);
    form->move(150, 90);
    form->resize(800, 560);
    // Retries until the window system has applied the resize, so the size that closing stores is
    // the new one.
    QTRY_COMPARE(form->size(), QSize(800, 560));
    form->close();
  }
  const auto next = ShownWindow();
  QVERIFY(next);
  QCOMPARE(next->pos(), QPoint(150, 90));
  QCOMPARE(next->size(), QSize(800, 560));
  // It still cannot be made smaller than designed.
  QCOMPARE(next->minimumSize().width(), 617);
}

// Each row names where the main window is put and which side the Axes window must then take.
void WindowPlacesTest::axesWindowGoesBesideTheMainWindow_data() {
  QTest::addColumn<QString>("where");
  QTest::addColumn<QString>("side");
  QTest::newRow("room on the right") << "left of the screen"
                                     << "right";
  QTest::newRow("room on the left only") << "right of the screen"
                                         << "left";
  QTest::newRow("room on neither side") << "wide, in the middle"
                                        << "over";
  QTest::newRow("low on the screen") << "left of the screen, low"
                                     << "right";
}

void WindowPlacesTest::axesWindowGoesBesideTheMainWindow() {
  QFETCH(QString, where);
  QFETCH(QString, side);
  const auto form = ShownWindow();
  QVERIFY(form);
  const QRect screen = Available();
  // The frame's thickness on each side is the gap between frame and client geometry. Widths below
  // count frames, as move() and frameGeometry() do for a top-level window.
  const QMargins frame(form->geometry().left() - form->frameGeometry().left(),
                       form->geometry().top() - form->frameGeometry().top(),
                       form->frameGeometry().right() - form->geometry().right(),
                       form->frameGeometry().bottom() - form->geometry().bottom());
  // The Axes window's outer width is its client hint plus both frame sides; the next line requires
  // it to stay under 1900 / 3 = 633.
  const int axesWidth = form->AxesWindow1->sizeHint().width() + frame.left() + frame.right();
  QVERIFY(axesWidth < screen.width() / 3);
  const int mainWidth = form->frameGeometry().width();
  if (where == QLatin1String("left of the screen")) {
    form->move(20, 30);
  } else if (where == QLatin1String("right of the screen")) {
    // Puts the main frame's right edge 20 pixels short of the screen's edge. Twenty is less than
    // the Axes width, so only the left side has room.
    form->move(screen.right() - mainWidth - 20, 30);
  } else if (where == QLatin1String("wide, in the middle")) {
    // Half the Axes window's width left on either side.
    form->move(axesWidth / 2, 30);
    // The outer width becomes the screen width minus axesWidth. That leaves axesWidth / 2 on the
    // left and about as much on the right, and neither holds the Axes window plus the gap.
    form->resize(screen.width() - axesWidth - frame.left() - frame.right(), form->height());
  } else {
    // Only 150 pixels above the bottom, so an Axes window taller than that cannot keep the main
    // window's top.
    form->move(20, screen.bottom() - 150);
  }
  // Waits for the move to arrive, then checks that the frame's left edge landed where each branch
  // asked.
  QTRY_COMPARE(form->frameGeometry().left(),
               where == QLatin1String("right of the screen")   ? screen.right() - mainWidth - 20
               : where == QLatin1String("wide, in the middle") ? axesWidth / 2
                                                               : 20);
  const QRect main = form->frameGeometry();

  form->Axes1->trigger();
  ui::AxesWindow* axes = form->AxesWindow1;
  QVERIFY(QTest::qWaitForWindowExposed(axes));
  const QRect placed = axes->frameGeometry();
  QVERIFY2(screen.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                   .arg(placed.left())
                                                   .arg(placed.top())
                                                   .arg(placed.width())
                                                   .arg(placed.height())));
  if (side == QLatin1String("right")) {
    // QRect::right() is the last pixel column, hence the + 1: the Axes frame starts kBesideGap
    // pixels after the main frame's last column. The left case mirrors this on the other side.
    QCOMPARE(placed.left(), main.right() + 1 + ui::kBesideGap);
  } else if (side == QLatin1String("left")) {
    QCOMPARE(placed.right(), main.left() - 1 - ui::kBesideGap);
  } else {
    QCOMPARE(placed.left(), main.left());
  }
  // The top matches the main window's unless that would put the bottom below the screen. In the
  // low row on a screen whose bottom row is 999, the main top is 849, so an Axes window 300 tall
  // gets top 700.
  QCOMPARE(placed.top(), std::min(main.top(), screen.bottom() + 1 - placed.height()));

  // Closing stores it; the next run puts it back there.
  const QPoint position = axes->pos();
  form->close();
  QCOMPARE(ui::StoredPlacement(ui::StoredWindow::Axes)->position, position);
}

void WindowPlacesTest::axesWindowComesBackWhereItWasWhenThatIsOnTheScreen_data() {
  QTest::addColumn<QPoint>("stored");
  QTest::addColumn<bool>("used");
  // With the stored size 420 x 330, x 1200 ends at 1620, inside the 1900 width. At 2500 the window
  // starts past the right edge, and at 1800 it would end at 2220 with only part of it showing.
  QTest::newRow("on the screen") << QPoint(1200, 300) << true;
  QTest::newRow("off the screen") << QPoint(2500, 300) << false;
  QTest::newRow("partly off the screen") << QPoint(1800, 300) << false;
}

void WindowPlacesTest::axesWindowComesBackWhereItWasWhenThatIsOnTheScreen() {
  QFETCH(QPoint, stored);
  QFETCH(bool, used);
  // Stores both places before the window is made, as an earlier run would have. The main one at
  // (20, 30) leaves room on its right for the fallback placement.
  ui::StorePlacement(ui::StoredWindow::Axes, {stored, QSize(420, 330)});
  ui::StorePlacement(ui::StoredWindow::Main, {QPoint(20, 30), QSize(617, 460)});
  const auto form = ShownWindow();
  QVERIFY(form);
  form->Axes1->trigger();
  ui::AxesWindow* axes = form->AxesWindow1;
  QVERIFY(QTest::qWaitForWindowExposed(axes));
  if (used) {
    QCOMPARE(axes->pos(), stored);
    QCOMPARE(axes->size(), QSize(420, 330));
  } else {
    // A stored place that is not wholly on the screen is dropped, and the Axes window goes beside
    // the main window, here on the right.
    QCOMPARE(axes->frameGeometry().left(), form->frameGeometry().right() + 1 + ui::kBesideGap);
    QVERIFY(Available().contains(axes->frameGeometry()));
  }
}

void WindowPlacesTest::placeBesideKeepsTheWindowOnTheScreen_data() {
  QTest::addColumn<QRect>("main");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QPoint>("expected");
  // On a screen 1000 x 700: room for 92 pixels on its right, 392 on its left.
  const QRect main(400, 50, 500, 400);
  QTest::newRow("right, just fits") << main << QSize(92, 200) << QPoint(908, 50);
  // 93 is one more than the 92 on the right, so the window goes left: 400 - 8 - 93 = 299.
  QTest::newRow("right one short: left") << main << QSize(93, 200) << QPoint(299, 50);
  QTest::newRow("left, just fits") << main << QSize(392, 200) << QPoint(0, 50);
  // 393 fits on neither side, so the window lies over the main window with the same left edge.
  QTest::newRow("neither: over it, at its left edge") << main << QSize(393, 200) << QPoint(400, 50);
  // The right side leaves only 1000 - 958 = 42 and the left 792, so the window goes over the main
  // window. At x 800 a 900-wide window would end at 1700, so it is moved in until its right edge
  // meets the screen's: 1000 - 900 = 100.
  QTest::newRow("over it, moved in from the right")
      << QRect(800, 50, 150, 400) << QSize(900, 200) << QPoint(100, 50);
  // The main top 500 plus a height of 300 would end at 800, past 700, so the top becomes 700 - 300
  // = 400.
  QTest::newRow("moved up from the bottom")
      << QRect(400, 500, 500, 150) << QSize(50, 300) << QPoint(908, 400);
  // A height of 900 cannot fit in 700, and the top stays at 0 rather than going above the screen.
  // The next row shows the same 0 for a main window whose top is at -80.
  QTest::newRow("taller than the screen") << main << QSize(50, 900) << QPoint(908, 0);
  QTest::newRow("main window above the screen")
      << QRect(400, -80, 500, 400) << QSize(50, 200) << QPoint(908, 0);
}

void WindowPlacesTest::placeBesideKeepsTheWindowOnTheScreen() {
  QFETCH(QRect, main);
  QFETCH(QSize, size);
  QFETCH(QPoint, expected);
  QCOMPARE(ui::PlaceBeside(main, size, QRect(0, 0, 1000, 700)), expected);
}

void WindowPlacesTest::closingWithUnsavedSamplesAsks_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<bool>("quit");
  QTest::newRow("File > Exit, Cancel") << "Exit" << false;
  QTest::newRow("File > Exit, Quit") << "Exit" << true;
  QTest::newRow("close box, Cancel") << "close box" << false;
  QTest::newRow("close box, Quit") << "close box" << true;
}

void WindowPlacesTest::closingWithUnsavedSamplesAsks() {
  QFETCH(QString, how);
  QFETCH(bool, quit);
  const auto form = ShownWindow();
  QVERIFY(form);
  ScanAPage(*form);
  ModalAnswerer answerer;
  QStringList buttons;
  answerer.onBox = [&buttons, quit](QMessageBox& box) {
    for (const QAbstractButton* button : box.buttons()) buttons.append(button->text());
    if (quit) box.buttons().constFirst()->click();
  };
  if (how == QLatin1String("Exit")) {
    form->Exit1->trigger();
  } else {
    form->windowHandle()->close();  // as the desktop asks when the close box is clicked
  }
  // Whether the close came from the menu or from the window system, exactly one box appears.
  QCOMPARE(answerer.boxes.size(), std::size_t{1});
  QCOMPARE(answerer.boxes[0].text, QString::fromLatin1(kQuestion));
  QCOMPARE(answerer.boxes[0].title, QStringLiteral("Kelvara 1.1"));
  QCOMPARE(buttons, (QStringList{QStringLiteral("Quit"), QStringLiteral("Cancel")}));
  // The window stays up only after Cancel, and then the samples still count as unsaved.
  QCOMPARE(form->isVisible(), !quit);
  // Only a window that closes stores where it was.
  QCOMPARE(ui::StoredPlacement(ui::StoredWindow::Main).has_value(), quit);
  if (!quit) QVERIFY(form->Work().State().SamplesUnsaved);
}

void WindowPlacesTest::closingAfterTheSamplesWentSomewhereDoesNotAsk_data() {
  QTest::addColumn<QString>("then");
  QTest::newRow("nothing scanned") << "nothing scanned";
  QTest::newRow("saved as a page file") << "saved";
  QTest::newRow("exported") << "exported";
  QTest::newRow("copied") << "copied";
}

void WindowPlacesTest::closingAfterTheSamplesWentSomewhereDoesNotAsk() {
  QFETCH(QString, then);
  const auto form = ShownWindow();
  QVERIFY(form);
  // The "nothing scanned" row never scans, so there are no samples to ask about.
  if (then != QLatin1String("nothing scanned")) ScanAPage(*form);
  {
    // This answerer covers only saving, exporting or copying. fileAnswers gives the path a file
    // dialog would return, and no box may appear during any of them.
    ModalAnswerer answerer;
    if (then == QLatin1String("saved")) {
      answerer.fileAnswers = {dir_->filePath(QStringLiteral("page.ddp"))};
      form->Save1->trigger();
      QVERIFY(QFile::exists(dir_->filePath(QStringLiteral("page.ddp"))));
    } else if (then == QLatin1String("exported")) {
      answerer.fileAnswers = {dir_->filePath(QStringLiteral("page.csv"))};
      form->ExportCsv1->trigger();
      QVERIFY(QFile::exists(dir_->filePath(QStringLiteral("page.csv"))));
    } else if (then == QLatin1String("copied")) {
      form->Copy1->trigger();
      // The copied samples start with a tab-separated header line.
      QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("column\trow")));
    }
    QVERIFY(answerer.boxes.empty());
  }
  // A fresh answerer, so only boxes raised by Exit are counted; none may appear, and the window
  // must close.
  ModalAnswerer answerer;
  form->Exit1->trigger();
  QVERIFY(answerer.boxes.empty());
  QVERIFY(!form->isVisible());
}

QTEST_MAIN(WindowPlacesTest)
#include "window_places_test.moc"
