// Tests of the main window on its real widgets under the offscreen platform: the controls at
// start and after a resize, the menu and its shortcuts, every entry point of each command, the
// routing of mouse releases across the two picture controls, the busy cursor, the tab order and
// the window port. Commands are observed through what they do to the workspace's public fields,
// the controls and the boxes they open.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <optional>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "modal_answerer.h"
#include "private_settings.h"
#include "tests/support/ink_calibration.h"
#include "ui/Un1Kelvara.h"
#include "ui/picture_view.h"
#include "ui/up_down.h"
#include "window_driver.h"

namespace {

using uitest::Click;
using uitest::LoadPicture;
using uitest::ModalAnswerer;
using uitest::Type;
using uitest::WritePicture;

constexpr char kSteps[] =
    "1- Load Picture\n2- Line color - left click in pointer\n3- Background color - right ckick "
    "in pointer\n4- New Map\n5- Define top and bottom border:\n -left click in points above  "
    "line,\n  to draw the top border\n -draw bottom border the same way,\n  but holding pressed "
    "-Shift- button\n6- Scan\n7- Save";

constexpr char kAbout[] =
    "Kelvara version 1.1B\nscientific diagramm scanning module \n(c) 2000 Kelvara\nAuthor: the "
    "Kelvara developers\nSupport: see the README file\nTelephone support: none";

constexpr gfx::Colour kRed = 0x0000FFu;

QColor Background(const QWidget* w) { return w->palette().color(QPalette::Window); }
QColor Text(const QWidget* w) { return w->palette().color(QPalette::WindowText); }

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void windowStartsAsDesigned();
  void controlsKeepTheirAnchoredEdges_data();
  void controlsKeepTheirAnchoredEdges();
  void windowNeverShrinksBelowItsStartingSize();
  void labelsShowTheirWholeText();
  void swatchesShareTheirRowByTheirTexts();
  void menuHasItsItemsAndShortcuts();
  void tabStopsInOrder();
  void deleteRunsEraseWhereverTheFocusIs_data();
  void deleteRunsEraseWhereverTheFocusIs();
  void zoomKeysWorkWhereverTheFocusIs_data();
  void zoomKeysWorkWhereverTheFocusIs();
  void f1ShowsTheStepsWhereverTheFocusIs_data();
  void f1ShowsTheStepsWhereverTheFocusIs();
  void everyEntryPointRunsItsCommand_data();
  void everyEntryPointRunsItsCommand();
  void rightReleasesReachTheControlUnderTheMouse();
  void leftReleasesStayWithThePressedControl();
  void pressesOverTheViewCarryTheShiftState();
  void traceCurveTakesOnePressAndScanFollows();
  void busyCursorShowsOnlyOverTheWindowsOwnArea();
  void colourDifferenceShowsThePanelForGood();
  void portReadsAndSetsTheControls();
  void portShowsThePictures();
  void keptCurvesAreDrawnOverThePictureAndOutliveNewMap();
  void exitClosesTheWindow();
  void ctrlZUndoesABorderPointInTheView();
  void undoKeysInTheEditBoxesAreTheirOwn();

 private:
  ui::TForm1& Form() { return *form_; }
  // Runs the entry point named `entry`: a menu item or button by name, or the key F1 or Del.
  void Activate(const QString& entry);
  // Presses `button` over `from` and releases it over `to`, through the window, as a user would.
  void Drag(Qt::MouseButton button, QWidget* from, QPoint fromPoint, QWidget* to, QPoint toPoint,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier);

  // Each test starts as on a first start, whatever an earlier one stored.
  std::unique_ptr<uitest::PrivateSettings> settings_;
  std::unique_ptr<ui::TForm1> form_;
  QTemporaryDir dir_;
};

void MainWindowTest::init() {
  QVERIFY(dir_.isValid());
  settings_ = std::make_unique<uitest::PrivateSettings>();
  form_ = uitest::ActiveWindow();
  QVERIFY(form_);
}

void MainWindowTest::cleanup() {
  form_.reset();
  settings_.reset();
}

void MainWindowTest::Activate(const QString& entry) {
  if (entry == QLatin1String("F1") || entry == QLatin1String("Del")) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus != nullptr);
    QTest::keyClick(focus, entry == QLatin1String("F1") ? Qt::Key_F1 : Qt::Key_Delete);
  } else if (auto* action = Form().findChild<QAction*>(entry)) {
    action->trigger();
  } else if (auto* button = Form().findChild<QPushButton*>(entry)) {
    QTest::mouseClick(button, Qt::LeftButton);
  } else {
    QFAIL(qPrintable(QStringLiteral("no entry point ") + entry));
  }
}

void MainWindowTest::Drag(Qt::MouseButton button, QWidget* from, QPoint fromPoint, QWidget* to,
                          QPoint toPoint, Qt::KeyboardModifiers modifiers) {
  QWindow* window = Form().windowHandle();
  const QPoint start = from->mapTo(form_.get(), fromPoint);
  const QPoint end = to->mapTo(form_.get(), toPoint);
  QTest::mousePress(window, button, modifiers, start);
  QTest::mouseMove(window, end);
  QTest::mouseRelease(window, button, modifiers, end);
}

void MainWindowTest::windowStartsAsDesigned() {
  ui::TForm1& f = Form();
  QCOMPARE(f.windowTitle(), QStringLiteral("Kelvara 1.1"));
  QCOMPARE(f.centralWidget()->size(), QSize(617, 434));
  QCOMPARE(f.centralWidget()->geometry().top(), f.menuBar()->geometry().bottom() + 1);
  QCOMPARE(f.pos(), QPoint(98, 104));
  QCOMPARE(f.minimumSize(), f.size());
  QCOMPARE(f.font().pointSize(), 8);
  QCOMPARE(Background(&f), QColor(0xF0, 0xF0, 0xF0));
  QVERIFY(f.windowFlags() & Qt::WindowMinimizeButtonHint);
  QVERIFY(f.windowFlags() & Qt::WindowMaximizeButtonHint);

  // Captions, the hint, and what starts hidden.
  const std::pair<QPushButton*, const char*> buttons[] = {{f.Button1, "Load Picture"},
                                                          {f.Button2, "New Map"},
                                                          {f.Button3, "Scan"},
                                                          {f.Button4, "Save"},
                                                          {f.Button5, "Help"}};
  for (const auto& [button, caption] : buttons) QCOMPARE(button->text(), QString(caption));
  const std::pair<QLabel*, const char*> labels[] = {
      {f.Label1, "Background"},   {f.Label2, "Line color"}, {f.Label3, "Ready to save"},
      {f.Label4, "page"},         {f.Label5, "Threshold"},  {f.Label6, "top border"},
      {f.Label7, "bottom border"}};
  for (const auto& [label, caption] : labels) QCOMPARE(label->text(), QString(caption));
  QCOMPARE(f.GroupBox1->title(), QStringLiteral("Pointer"));
  QCOMPARE(f.Edit1->text(), QStringLiteral("1"));
  QCOMPARE(f.Edit3->text(), QStringLiteral("5"));
  QCOMPARE(f.Image2->toolTip(), QStringLiteral("Poinrer frame"));
  for (QWidget* hidden : {static_cast<QWidget*>(f.Label6), static_cast<QWidget*>(f.Label7),
                          static_cast<QWidget*>(f.Label3), static_cast<QWidget*>(f.Panel1)}) {
    QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
  }
  QVERIFY(f.Image1->isVisible() && f.Image2->isVisible() && f.Button5->isVisible());

  // Colours of the swatches and the status labels.
  QCOMPARE(Background(f.Label2), QColor(Qt::black));
  QCOMPARE(Text(f.Label2), QColor(0, 255, 0));
  QCOMPARE(Background(f.Label1), QColor(Qt::white));
  QCOMPARE(Text(f.Label1), QColor(0, 255, 0));
  for (QLabel* status : {f.Label6, f.Label7, f.Label3}) {
    QCOMPARE(Background(status), QColor(0, 0x80, 0));
    QCOMPARE(Text(status), QColor(255, 255, 0));
    QVERIFY(status->autoFillBackground());
  }
  QVERIFY(f.Label6->font().underline() && f.Label7->font().underline());
  QVERIFY(!f.Label3->font().underline());
  QVERIFY(f.Label6->alignment() & Qt::AlignHCenter);
  QCOMPARE(f.Button2->palette().color(QPalette::ButtonText), QColor(Qt::black));

  // The track bar: minimum at the top, Down moves the handle down.
  QSlider* bar = f.TrackBar1;
  QCOMPARE(bar->orientation(), Qt::Vertical);
  QCOMPARE(bar->minimum(), 0);
  QCOMPARE(bar->maximum(), 200);
  QCOMPARE(bar->value(), 5);
  QCOMPARE(bar->pageStep(), 20);
  QCOMPARE(bar->tickInterval(), 20);
  QCOMPARE(bar->tickPosition(), QSlider::TicksRight);
  QVERIFY(bar->invertedAppearance());
  QCOMPARE(QApplication::focusWidget(), bar);
  QTest::keyClick(bar, Qt::Key_Down);
  QCOMPARE(bar->value(), 6);
}

void MainWindowTest::controlsKeepTheirAnchoredEdges_data() {
  // Each control's designed bounds inside its parent (the client area, the group box, the panel)
  // and the edges it keeps at a fixed distance from its parent's, in the order left, top, right,
  // bottom.
  QTest::addColumn<QRect>("designed");
  QTest::addColumn<QString>("anchors");
  QTest::newRow("Image1") << QRect(0, 0, 447, 434) << "LTRB";
  QTest::newRow("TrackBar1") << QRect(452, 0, 25, 441) << "TRB";
  QTest::newRow("GroupBox1") << QRect(480, 40, 132, 145) << "TR";
  QTest::newRow("Image2") << QRect(2, 15, 128, 128) << "";
  QTest::newRow("Button1") << QRect(482, 12, 129, 21) << "TR";
  QTest::newRow("Label2") << QRect(484, 192, 46, 13) << "TR";
  QTest::newRow("Label1") << QRect(552, 192, 58, 13) << "TR";
  QTest::newRow("Button2") << QRect(484, 218, 127, 21) << "RB";
  QTest::newRow("Label6") << QRect(486, 246, 125, 13) << "RB";
  QTest::newRow("Label7") << QRect(486, 262, 126, 13) << "RB";
  QTest::newRow("Button3") << QRect(484, 282, 127, 21) << "RB";
  QTest::newRow("Label3") << QRect(484, 314, 69, 13) << "RB";
  QTest::newRow("Button4") << QRect(570, 314, 41, 41) << "RB";
  QTest::newRow("Edit1") << QRect(486, 334, 31, 21) << "RB";
  QTest::newRow("UpDown1") << QRect(517, 334, 15, 21) << "RB";
  QTest::newRow("Label4") << QRect(540, 338, 24, 13) << "RB";
  QTest::newRow("Panel1") << QRect(486, 366, 125, 29) << "RB";
  QTest::newRow("Edit3") << QRect(8, 4, 33, 21) << "RB";
  QTest::newRow("UpDown2") << QRect(41, 4, 15, 21) << "RB";
  QTest::newRow("Label5") << QRect(68, 8, 47, 13) << "RB";
  QTest::newRow("Button5") << QRect(486, 402, 125, 21) << "RB";
}

void MainWindowTest::controlsKeepTheirAnchoredEdges() {
  QFETCH(QRect, designed);
  QFETCH(QString, anchors);
  auto* control = Form().findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
  QVERIFY(control != nullptr);
  // At the start every control has its designed bounds, except that a label may be wider to
  // show its text (and the swatches share their row by their texts' widths; see
  // swatchesShareTheirRowByTheirTexts).
  const QRect start = control->geometry();
  const auto* label = qobject_cast<QLabel*>(control);
  const bool swatch = control == Form().Label1 || control == Form().Label2;
  if (label == nullptr || control == Form().Label6 || control == Form().Label7) {
    QCOMPARE(start, designed);
  } else {
    QCOMPARE(start.top(), designed.top());
    QCOMPARE(start.height(), designed.height());
    if (!swatch) {
      QCOMPARE(start.left(), designed.left());
      QCOMPARE(start.width(), std::max(designed.width(), label->sizeHint().width()));
    }
  }

  // Growing the parent by (dw, dh): an edge anchored on both sides of an axis stretches with
  // it, one anchored on the far side moves with it, one anchored on the near side only (or on
  // neither) stays.
  const QSize before = control->parentWidget()->size();
  Form().resize(Form().size() + QSize(100, 60));
  QTRY_COMPARE(Form().centralWidget()->size(), QSize(717, 494));
  const QSize grownBy = control->parentWidget()->size() - before;
  const auto along = [&](int start0, int length, QChar nearEdge, QChar farEdge, int by) {
    const bool near = anchors.contains(nearEdge), far = anchors.contains(farEdge);
    if (near && far) return std::pair{start0, length + by};
    if (far) return std::pair{start0 + by, length};
    return std::pair{start0, length};
  };
  const auto [x, w] = along(start.x(), start.width(), 'L', 'R', grownBy.width());
  const auto [y, h] = along(start.y(), start.height(), 'T', 'B', grownBy.height());
  QCOMPARE(control->geometry(), QRect(x, y, w, h));
}

void MainWindowTest::windowNeverShrinksBelowItsStartingSize() {
  const QSize start = Form().size();
  Form().resize(300, 200);
  QTRY_COMPARE(Form().size(), start);
  QCOMPARE(Form().centralWidget()->size(), QSize(617, 434));
  QCOMPARE(Form().Image1->geometry(), QRect(0, 0, 447, 434));
}

void MainWindowTest::labelsShowTheirWholeText() {
  // The desktop font is wider than the one the window was laid out for; no caption may be cut
  // short, at the start or after the anchors have moved it: every label, button and the group
  // box holds its text and lies inside its parent.
  const auto check = [this] {
    // The main window's own labels, not those of the Axes window beside it.
    const QList<QLabel*> labels = Form().centralWidget()->findChildren<QLabel*>();
    QCOMPARE(labels.size(), qsizetype{7});
    for (const QLabel* label : labels) {
      QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->objectName()));
      QVERIFY2(label->sizeHint().height() <= label->height(), qPrintable(label->objectName()));
    }
    QList<QWidget*> captioned(labels.begin(), labels.end());
    for (QPushButton* button : Form().findChildren<QPushButton*>()) {
      const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
      QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + margin <= button->width(),
               qPrintable(button->objectName()));
      captioned.append(button);
    }
    QGroupBox* group = Form().GroupBox1;
    QVERIFY(group->fontMetrics().horizontalAdvance(group->title()) < group->width());
    captioned.append(group);
    for (const QWidget* w : captioned) {
      QVERIFY2(w->parentWidget()->rect().contains(w->geometry()), qPrintable(w->objectName()));
    }
    // Widened labels still leave their neighbours to the right alone.
    QVERIFY(Form().Label3->geometry().right() < Form().Button4->geometry().left());
    QVERIFY(Form().Label4->geometry().right() < Form().Button4->geometry().left());
  };
  check();
  Form().resize(Form().size() + QSize(150, 90));
  QTRY_COMPARE(Form().centralWidget()->size(), QSize(767, 524));
  check();
  QCOMPARE(Form().Label3->x(), 484 + 150);
  QCOMPARE(Form().Label4->x(), 540 + 150);
}

void MainWindowTest::swatchesShareTheirRowByTheirTexts() {
  // The line colour and background swatches share the row from 484 to 611: each shows its
  // whole text, at least its designed width (46 and 58) while the row holds both, starting at
  // the row's left and ending by its right end, apart from each other.
  const QRect line = Form().Label2->geometry();
  const QRect background = Form().Label1->geometry();
  QCOMPARE(line.left(), 484);
  QVERIFY(background.left() + background.width() <= 611);
  QVERIFY(line.right() < background.left());
  QVERIFY(line.width() >= std::max(46, Form().Label2->sizeHint().width()));
  QVERIFY(background.width() >= std::max(58, Form().Label1->sizeHint().width()));
  QCOMPARE(line.top(), 192);
  QCOMPARE(background.top(), 192);
}

void MainWindowTest::menuHasItsItemsAndShortcuts() {
  struct Item {
    const char* name;
    const char* caption;
    QKeySequence shortcut;
  };
  struct Menu {
    const char* name;
    const char* caption;
    std::vector<Item> items;
  };
  // Captions with their Alt keys marked by '&'.
  const Menu expected[] = {
      {"N1",
       "&File",
       {{"N2", "&Picture", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"OpenRecent1", "Open &Recent", {}},
        {"Sc1", "S&can", {}},
        {"Save1", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"ExportCsv1", "&Export CSV", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"Exit1", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q)}}},
      {"Edit2",
       "&Edit",
       {{"Undo1", "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"Redo1", "&Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {"Grid1", "&Map", {}},
        {"Erase1", "&Erase", QKeySequence(Qt::Key_Delete)},
        {"Scan1", "&Scan", {}},
        {"Copy1", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"TraceCurve1", "&Trace Curve", QKeySequence(Qt::CTRL | Qt::Key_T)},
        {"KeepCurve1", "&Keep Curve", QKeySequence(Qt::CTRL | Qt::Key_K)}}},
      {"View1",
       "&View",
       {{"Stretch1", "&Stretch to Window", {}},
        {"Fit1", "&Fit to Window", {}},
        {"ActualSize1", "&Actual Size", QKeySequence(Qt::CTRL | Qt::Key_0)},
        {"ZoomIn1", "Zoom &In", QKeySequence(Qt::CTRL | Qt::Key_Plus)},
        {"ZoomOut1", "Zoom &Out", QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        {"ShowMatchingPixels1", "Show &Matching Pixels", {}}}},
      {"Options1",
       "&Options",
       {{"Colordifference1", "Color &difference", {}}, {"Axes1", "&Axes", {}}}},
      {"Help1",
       "&Help",
       {{"Steps1", "&Steps", QKeySequence(Qt::Key_F1)}, {"About1", "&About", {}}}},
  };
  const QList<QAction*> bar = Form().menuBar()->actions();
  QCOMPARE(bar.size(), qsizetype{std::size(expected)});
  for (int m = 0; m < static_cast<int>(std::size(expected)); ++m) {
    QMenu* menu = bar[m]->menu();
    QVERIFY(menu != nullptr);
    QCOMPARE(menu->objectName(), QString(expected[m].name));
    QCOMPARE(menu->title(), QString(expected[m].caption));
    const QList<QAction*> items = menu->actions();
    QCOMPARE(static_cast<std::size_t>(items.size()), expected[m].items.size());
    for (std::size_t i = 0; i < expected[m].items.size(); ++i) {
      const Item& want = expected[m].items[i];
      QCOMPARE(items[static_cast<qsizetype>(i)]->objectName(), QString(want.name));
      QCOMPARE(items[static_cast<qsizetype>(i)]->text(), QString(want.caption));
      QCOMPARE(items[static_cast<qsizetype>(i)]->shortcut(), want.shortcut);
    }
  }
  // Redo also answers to Ctrl+Y.
  QCOMPARE(Form().Redo1->shortcuts(),
           (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                QKeySequence(Qt::CTRL | Qt::Key_Y)}));
  // Zoom In also answers to Ctrl+=, the same key without Shift.
  QCOMPARE(Form().ZoomIn1->shortcuts(),
           (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Plus),
                                QKeySequence(Qt::CTRL | Qt::Key_Equal)}));
}

void MainWindowTest::tabStopsInOrder() {
  const auto walk = [this](const QStringList& expected) {
    Form().TrackBar1->setFocus();
    for (const QString& name : expected) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget()->objectName(), name);
    }
  };
  walk({"Edit1", "Button1", "Button2", "Button3", "Button4", "Button5", "TrackBar1"});
  Form().Colordifference1Click();
  walk({"Edit1", "Button1", "Button2", "Button3", "Button4", "Edit3", "Button5", "TrackBar1"});
}

void MainWindowTest::deleteRunsEraseWhereverTheFocusIs_data() {
  QTest::addColumn<QString>("focus");
  QTest::newRow("Edit1") << "Edit1";
  QTest::newRow("Edit3") << "Edit3";
  QTest::newRow("TrackBar1") << "TrackBar1";
  QTest::newRow("Button2") << "Button2";
}

void MainWindowTest::deleteRunsEraseWhereverTheFocusIs() {
  QFETCH(QString, focus);
  // A white picture whose top-left pixel is red: with the square as large as the picture,
  // Erase fills it with red inside a black frame.
  gfx::Bitmap picture(40, 40, gfx::clWhite);
  picture.SetPixel(0, 0, kRed);
  LoadPicture(Form(), WritePicture(dir_.filePath("erase.bmp"), picture));
  Form().TrackBar1->setValue(200);
  Form().Colordifference1Click();
  auto* target = Form().findChild<QWidget*>(focus);
  target->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), target);
  for (QLineEdit* edit : {Form().Edit1, Form().Edit3}) edit->setCursorPosition(0);

  QTest::keyClick(target, Qt::Key_Delete);

  const gfx::Bitmap& src = Form().Work().State().SrcBitmap;
  QCOMPARE(src.Pixel(5, 5), kRed);
  QCOMPARE(src.Pixel(0, 5), gfx::clBlack);
  QCOMPARE(Form().Edit1->text(), QStringLiteral("1"));
  QCOMPARE(Form().Edit3->text(), QStringLiteral("5"));
}

void MainWindowTest::zoomKeysWorkWhereverTheFocusIs_data() {
  QTest::addColumn<QString>("focus");
  QTest::newRow("TrackBar1") << "TrackBar1";
  QTest::newRow("Edit1") << "Edit1";
  QTest::newRow("Button3") << "Button3";
}

void MainWindowTest::zoomKeysWorkWhereverTheFocusIs() {
  QFETCH(QString, focus);
  // 894 x 868 in the 447 x 434 view: stretched at 1/2.
  LoadPicture(Form(), WritePicture(dir_.filePath("zoom.bmp"), gfx::Bitmap(894, 868, gfx::clWhite)));
  auto* target = Form().findChild<QWidget*>(focus);
  target->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), target);
  const workspace::WorkspaceState before = Form().Work().State();
  const struct {
    Qt::Key key;
    double zoom;
  } steps[] = {{Qt::Key_Plus, 1},
               {Qt::Key_Equal, 2},
               {Qt::Key_Minus, 1},
               {Qt::Key_Minus, 0.5},
               {Qt::Key_0, 1}};
  for (const auto& step : steps) {
    QTest::keyClick(target, step.key, Qt::ControlModifier);
    QCOMPARE(Form().Image1->Zoom(), step.zoom);
  }
  QCOMPARE(Form().Edit1->text(), QStringLiteral("1"));
  QVERIFY(Form().Work().State() == before);
}

void MainWindowTest::f1ShowsTheStepsWhereverTheFocusIs_data() {
  QTest::addColumn<QString>("focus");
  QTest::newRow("TrackBar1") << "TrackBar1";
  QTest::newRow("Edit1") << "Edit1";
  QTest::newRow("Button4") << "Button4";
  QTest::newRow("Edit3") << "Edit3";
}

void MainWindowTest::f1ShowsTheStepsWhereverTheFocusIs() {
  QFETCH(QString, focus);
  Form().Colordifference1Click();
  auto* target = Form().findChild<QWidget*>(focus);
  target->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), target);
  ModalAnswerer answerer;
  QTest::keyClick(target, Qt::Key_F1);
  QCOMPARE(answerer.boxes.size(), std::size_t{1});
  QCOMPARE(answerer.boxes[0].text, QString(kSteps));
  QCOMPARE(Form().Edit1->text(), QStringLiteral("1"));
}

void MainWindowTest::everyEntryPointRunsItsCommand_data() {
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QString>("command");
  QTest::newRow("File > Picture") << "N2"
                                  << "load";
  QTest::newRow("Load Picture") << "Button1"
                                << "load";
  QTest::newRow("Edit > Map") << "Grid1"
                              << "map";
  QTest::newRow("New Map") << "Button2"
                           << "map";
  QTest::newRow("File > Scan") << "Sc1"
                               << "scan";
  QTest::newRow("Edit > Scan") << "Scan1"
                               << "scan";
  QTest::newRow("Scan") << "Button3"
                        << "scan";
  QTest::newRow("File > Save") << "Save1"
                               << "save";
  QTest::newRow("Save") << "Button4"
                        << "save";
  QTest::newRow("Help > Steps") << "Steps1"
                                << "steps";
  QTest::newRow("Help") << "Button5"
                        << "steps";
  QTest::newRow("F1") << "F1"
                      << "steps";
  QTest::newRow("Help > About") << "About1"
                                << "about";
  QTest::newRow("Edit > Erase") << "Erase1"
                                << "erase";
  QTest::newRow("Del") << "Del"
                       << "erase";
}

void MainWindowTest::everyEntryPointRunsItsCommand() {
  QFETCH(QString, entry);
  QFETCH(QString, command);
  gfx::Bitmap picture(40, 30, gfx::clWhite);
  picture.SetPixel(0, 0, kRed);
  const QString path = WritePicture(dir_.filePath("page.bmp"), picture);
  ui::TForm1& f = Form();
  workspace::Workspace& ws = f.Work();

  if (command == "load") {
    ModalAnswerer answerer;
    answerer.fileAnswers = {path};
    Activate(entry);
    QCOMPARE(answerer.fileDialogs.size(), std::size_t{1});
    QCOMPARE(answerer.fileDialogs[0].nameFilters.size(), 6);
    QCOMPARE(answerer.fileDialogs[0].nameFilters[1], QStringLiteral("Bitmaps (*.bmp)"));
    QCOMPARE(ws.State().PicWidth, 40);
    QCOMPARE(ws.State().PicHeight, 30);
    QCOMPARE(f.Image1->ViewImage().size(), f.Image1->size());
  } else if (command == "map") {
    LoadPicture(Form(), path);
    Activate(entry);
    QVERIFY(ws.State().MapMode);
  } else if (command == "scan") {
    ModalAnswerer answerer;
    Activate(entry);
    QCOMPARE(answerer.boxes.size(), std::size_t{1});
    QCOMPARE(answerer.boxes[0].text, QStringLiteral("Area not mapped yet"));
  } else if (command == "save") {
    // A page number typed into Edit1 counts, and the next page is shown after the save.
    LoadPicture(Form(), path);
    f.Edit1->selectAll();
    QTest::keyClicks(f.Edit1, "17");
    ModalAnswerer answerer;
    answerer.fileAnswers = {dir_.filePath("saved.ddp")};
    Activate(entry);
    QCOMPARE(answerer.fileDialogs.size(), std::size_t{1});
    QCOMPARE(answerer.fileDialogs[0].title, QStringLiteral("Save as text"));
    QCOMPARE(answerer.fileDialogs[0].typedName, QStringLiteral("Page17"));
    QVERIFY(QFile::exists(dir_.filePath("saved.ddp")));
    QCOMPARE(f.Edit1->text(), QStringLiteral("18"));
  } else if (command == "steps" || command == "about") {
    ModalAnswerer answerer;
    Activate(entry);
    QCOMPARE(answerer.boxes.size(), std::size_t{1});
    QCOMPARE(answerer.boxes[0].text, QString(command == "steps" ? kSteps : kAbout));
    QCOMPARE(answerer.boxes[0].title, QStringLiteral("Kelvara 1.1"));
  } else if (command == "erase") {
    LoadPicture(Form(), path);
    f.TrackBar1->setValue(200);  // the square covers the whole picture
    Activate(entry);
    QCOMPARE(ws.State().SrcBitmap.Pixel(5, 5), kRed);
  }
}

void MainWindowTest::rightReleasesReachTheControlUnderTheMouse() {
  // A picture of the view's own size, so that view points are picture points.
  LoadPicture(Form(), WritePicture(dir_.filePath("view.bmp"), gfx::Bitmap(447, 434, gfx::clWhite)));
  ui::TForm1& f = Form();
  workspace::Workspace& ws = f.Work();

  // Pressed on the frame, released over the view: the view places the pointer.
  Drag(Qt::RightButton, f.Image2, {10, 10}, f.Image1, {100, 50});
  QCOMPARE(ws.State().PointerPos, (gfx::Point{100, 50}));

  // Pressed on the view, released over the frame: the frame picks the background colour
  // (white against the unpicked black line colour), and the pointer stays.
  Drag(Qt::RightButton, f.Image1, {200, 300}, f.Image2, {3, 4});
  QCOMPARE(ws.State().Threshold, 97537);
  QCOMPARE(ws.State().PointerPos, (gfx::Point{100, 50}));

  // Pressed on a button, released over the view.
  Drag(Qt::RightButton, f.Button1, {5, 5}, f.Image1, {30, 40});
  QCOMPARE(ws.State().PointerPos, (gfx::Point{30, 40}));

  // Released outside every control: nothing.
  Drag(Qt::RightButton, f.Image1, {7, 8}, f.Button3, {5, 5});
  QCOMPARE(ws.State().PointerPos, (gfx::Point{30, 40}));
}

void MainWindowTest::leftReleasesStayWithThePressedControl() {
  ui::TForm1& f = Form();
  workspace::Workspace& ws = f.Work();
  // Pressed in the frame, released over the view: the frame gets the release, far to the left of
  // itself, where the colour read is the invalid colour, shown as white.
  Drag(Qt::LeftButton, f.Image2, {10, 10}, f.Image1, {100, 50});
  QCOMPARE(ws.State().LineR, 255);
  QCOMPARE(ws.State().LineG, 255);
  QCOMPARE(ws.State().LineB, 255);
  QVERIFY(!ws.State().NoColors);
  QCOMPARE(Background(f.Label2), QColor(Qt::white));
  QCOMPARE(ws.State().PointerPos, (gfx::Point{0, 0}));
}

void MainWindowTest::pressesOverTheViewCarryTheShiftState() {
  LoadPicture(Form(), WritePicture(dir_.filePath("map.bmp"), gfx::Bitmap(447, 434, gfx::clWhite)));
  ui::TForm1& f = Form();
  workspace::Workspace& ws = f.Work();
  f.Grid1Click();
  Drag(Qt::RightButton, f.Image1, {10, 10}, f.Image1, {10, 10});
  QVERIFY(!ws.State().TopDefined && !ws.State().BottomDefined);
  Drag(Qt::LeftButton, f.Image1, {10, 100}, f.Image1, {10, 100});
  QVERIFY(ws.State().TopDefined && !ws.State().BottomDefined);
  QCOMPARE(ws.State().TopLastY, 100);
  Drag(Qt::LeftButton, f.Image1, {20, 300}, f.Image1, {20, 300}, Qt::ShiftModifier);
  QVERIFY(ws.State().BottomDefined);
  QCOMPARE(ws.State().BottomLastY, 300);
  QCOMPARE(ws.State().TopLastY, 100);
}

void MainWindowTest::traceCurveTakesOnePressAndScanFollows() {
  // A black line 3 rows thick (rows 200 to 202) from column 50 to 399, shown 1:1.
  gfx::Bitmap page(447, 434, gfx::clWhite);
  for (int y = 200; y <= 202; ++y)
    for (int x = 50; x < 400; ++x) page.SetPixel(x, y, gfx::clBlack);
  LoadPicture(Form(), WritePicture(dir_.filePath("line.bmp"), page));
  ui::TForm1& f = Form();
  workspace::Workspace& ws = f.Work();
  ws.EditStateForTests([](workspace::WorkspaceState& s) {
    s.Threshold = 97537;
    s.NoColors = s.NeedBackground = false;
  });
  f.Grid1Click();

  for (const bool fitted : {false, true}) {
    if (fitted) f.Fit1->trigger();
    QTest::keyClick(f.TrackBar1, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(ws.State().TraceArmed);
    QTest::keyClick(f.TrackBar1, Qt::Key_Escape);
    QVERIFY(!ws.State().TraceArmed);
    QTest::keyClick(f.TrackBar1, Qt::Key_T, Qt::ControlModifier);
    // Six view pixels below the line: the press traces and adds no border point.
    const std::optional<QPoint> at = fitted ? uitest::PointShowingPixel(*f.Image1, {200, 208})
                                            : std::optional<QPoint>(QPoint{200, 208});
    QVERIFY(at);
    Drag(Qt::LeftButton, f.Image1, *at, f.Image1, *at);
    QVERIFY(!ws.State().TraceArmed);
    QCOMPARE(ws.State().TopLastX, 399);
    QCOMPARE(ws.State().TopLastY, 197);
    QCOMPARE(ws.State().BottomLastY, 206);
    QCOMPARE(ws.State().TopFirstX, 50);
    QVERIFY(f.Label6->isVisible() && f.Label7->isVisible());
    // A press after the trace is a border point again.
    const std::optional<QPoint> later = fitted ? uitest::PointShowingPixel(*f.Image1, {420, 190})
                                               : std::optional<QPoint>(QPoint{420, 190});
    QVERIFY(later);
    Drag(Qt::LeftButton, f.Image1, *later, f.Image1, *later);
    QCOMPARE(ws.State().TopLastX, 420);
  }

  f.Scan1->trigger();
  QVERIFY(f.Label3->isVisible());
  QCOMPARE(ws.State().Values[100], 1.0f - 201.0f / 434.0f);
  QCOMPARE(ws.State().Values[20], 0.0f);
}

void MainWindowTest::busyCursorShowsOnlyOverTheWindowsOwnArea() {
  ui::TForm1& f = Form();
  QWidget* const window[] = {f.centralWidget(), f.Image1, f.Label1, f.Label4};
  QWidget* const ownArrow[] = {f.Button1,   f.Button5, f.UpDown1, f.UpDown2, f.TrackBar1,
                               f.GroupBox1, f.Image2,  f.Panel1,  f.Label5,  f.menuBar()};
  f.Colordifference1->trigger();  // shows the panel, so the mouse can reach Label5
  ModalAnswerer answerer;
  answerer.onBox = [&](QMessageBox&) {
    for (QWidget* w : window) {
      QVERIFY2(w->cursor().shape() == Qt::WaitCursor, qPrintable(w->objectName()));
    }
    for (QWidget* w : ownArrow) {
      QVERIFY2(w->cursor().shape() == Qt::ArrowCursor, qPrintable(w->objectName()));
    }
    QCOMPARE(f.Edit1->cursor().shape(), Qt::IBeamCursor);
    QVERIFY(QApplication::overrideCursor() == nullptr);

    // What the window shows as the mouse moves over it while the box blocks it: Qt sends the
    // blocked window no enter events, so the cursor must follow the mouse all the same.
    QWindow* native = f.windowHandle();
    const auto shownOver = [&](QWidget* w, Qt::CursorShape shape) {
      QCursor::setPos(w->mapToGlobal(QPoint(w->width() / 2, w->height() - 2)));
      QTRY_COMPARE(native->cursor().shape(), shape);
    };
    for (int round = 0; round < 2; ++round) {
      for (QWidget* w : ownArrow) shownOver(w, Qt::ArrowCursor);
      shownOver(f.Edit1, Qt::IBeamCursor);
      for (QWidget* w : window) shownOver(w, Qt::WaitCursor);
    }
  };
  f.Scan1Click();
  QCOMPARE(answerer.boxes.size(), std::size_t{1});
  QCOMPARE(f.cursor().shape(), Qt::ArrowCursor);
  QCOMPARE(f.Image1->cursor().shape(), Qt::ArrowCursor);
}

void MainWindowTest::colourDifferenceShowsThePanelForGood() {
  ui::TForm1& f = Form();
  for (int time = 0; time < 2; ++time) {
    f.Colordifference1->trigger();
    QVERIFY(f.Panel1->isVisible());
    QVERIFY(f.Edit3->isVisible() && f.UpDown2->isVisible() && f.Label5->isVisible());
    QCOMPARE(f.Panel1->geometry(), QRect(486, 366, 125, 29));
    QCOMPARE(f.Edit3->text(), QStringLiteral("5"));
  }
}

void MainWindowTest::portReadsAndSetsTheControls() {
  ui::TForm1& f = Form();
  workspace::WindowPort& port = f.Port();
  f.TrackBar1->setValue(37);
  QCOMPARE(port.TrackBar1Position(), 37);

  port.SetUpDown1Position(250);
  QCOMPARE(f.Edit1->text(), QStringLiteral("200"));
  port.SetUpDown1Position(0);
  QCOMPARE(f.Edit1->text(), QStringLiteral("1"));
  f.Edit1->setText("42");
  QCOMPARE(port.UpDown1Position(), 42);
  f.Edit1->setText("page 3");
  QCOMPARE(port.UpDown1Position(), 42);
  f.Edit3->setText("7");
  QCOMPARE(port.UpDown2Position(), 7);
  f.Edit3->setText("12");
  QCOMPARE(port.UpDown2Position(), 7);

  QCOMPARE(port.Image1ClientSize(), (gfx::Size{447, 434}));
  f.resize(f.size() + QSize(30, 20));
  QTRY_COMPARE(port.Image1ClientSize(), (gfx::Size{477, 454}));

  port.SetSwatchColour(workspace::Swatch::LineColour, gfx::kInvalidColour);
  QCOMPARE(Background(f.Label2), QColor(Qt::white));
  port.SetSwatchColour(workspace::Swatch::Background, kRed);
  QCOMPARE(Background(f.Label1), QColor(255, 0, 0));

  using workspace::StatusLabel;
  for (const bool visible : {true, false}) {
    port.SetLabelVisible(StatusLabel::TopBorder, visible);
    port.SetLabelVisible(StatusLabel::BottomBorder, !visible);
    port.SetLabelVisible(StatusLabel::ReadyToSave, visible);
    QCOMPARE(f.Label6->isVisible(), visible);
    QCOMPARE(f.Label7->isVisible(), !visible);
    QCOMPARE(f.Label3->isVisible(), visible);
  }

  port.SetBusyCursor(true);
  QCOMPARE(f.Image1->cursor().shape(), Qt::WaitCursor);
  port.SetBusyCursor(false);
  QCOMPARE(f.cursor().shape(), Qt::ArrowCursor);
  QCOMPARE(f.Image1->cursor().shape(), Qt::ArrowCursor);
}

void MainWindowTest::portShowsThePictures() {
  ui::TForm1& f = Form();
  workspace::WindowPort& port = f.Port();
  // The port shows the pictures it is handed, whoever owns them.
  gfx::Bitmap frame(128, 128, gfx::clWhite);
  frame.SetPixel(0, 0, kRed);
  port.PointerFrameChanged(frame);
  QCOMPARE(f.Image2->ViewImage().size(), QSize(128, 128));
  QCOMPARE(f.Image2->ViewImage().pixel(0, 0), qRgb(255, 0, 0));
  QCOMPARE(f.Image2->ViewImage().pixel(1, 0), qRgb(255, 255, 255));

  LoadPicture(Form(), WritePicture(dir_.filePath("small.bmp"), gfx::Bitmap(4, 2, kRed)));
  QCOMPARE(f.Image1->ViewImage().size(), QSize(447, 434));
  QCOMPARE(f.Image1->ViewImage().pixel(446, 433), qRgb(255, 0, 0));
  // A change of the display copy reaches the view once it is reported.
  f.Work().EditStateForTests(
      [](workspace::WorkspaceState& s) { s.DisplayCopy.SetPixel(3, 1, gfx::clLime); });
  const gfx::Rect changed[] = {{3, 1, 4, 2}};
  port.PictureViewChanged(f.Work().State().DisplayCopy, changed);
  QCOMPARE(f.Image1->ViewImage().pixel(446, 433), qRgb(0, 255, 0));
  QCOMPARE(f.Image1->ViewImage().pixel(0, 0), qRgb(255, 0, 0));
}

void MainWindowTest::exitClosesTheWindow() {
  Form().Exit1->trigger();
  QVERIFY(!Form().isVisible());
}

void MainWindowTest::ctrlZUndoesABorderPointInTheView() {
  ui::TForm1& f = Form();
  // Shown 1:1, so that a click lands on the pixel under it.
  LoadPicture(f, WritePicture(dir_.filePath("map.bmp"), gfx::Bitmap(447, 434, gfx::clWhite)));
  QVERIFY(!f.Undo1->isEnabled());
  QVERIFY(!f.Redo1->isEnabled());
  f.Grid1->trigger();
  Click(f.Image1, {100, 100});
  QVERIFY(f.Undo1->isEnabled());
  const workspace::WorkspaceState onePoint = f.Work().State();
  const QImage oneLine = f.Image1->ViewImage();
  Click(f.Image1, {300, 200});
  QVERIFY(f.Image1->ViewImage() != oneLine);

  f.TrackBar1->setFocus();
  QTest::keyClick(f.TrackBar1, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(f.Work().State(), onePoint);
  QCOMPARE(f.Image1->ViewImage(), oneLine);
  QVERIFY(f.Label6->isVisible());
  QVERIFY(f.Redo1->isEnabled());
  QTest::keyClick(f.TrackBar1, Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(!f.Label6->isVisible());
  // Both keys of Redo bring the points back.
  QTest::keyClick(f.TrackBar1, Qt::Key_Y, Qt::ControlModifier);
  QTest::keyClick(f.TrackBar1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(f.Label6->isVisible());
  QVERIFY(f.Image1->ViewImage() != oneLine);
  QCOMPARE(f.Work().State().TopLastX, 300);
  QVERIFY(!f.Redo1->isEnabled());
}

void MainWindowTest::undoKeysInTheEditBoxesAreTheirOwn() {
  ui::TForm1& f = Form();
  LoadPicture(f, WritePicture(dir_.filePath("map.bmp"), gfx::Bitmap(447, 434, gfx::clWhite)));
  f.Grid1->trigger();
  Click(f.Image1, {100, 100});
  const workspace::WorkspaceState mapped = f.Work().State();
  f.Colordifference1Click();
  ModalAnswerer answerer;  // Keep Curve would say that there is no scan to keep
  for (QLineEdit* edit : {f.Edit1, f.Edit3}) {
    const QString before = edit->text();
    Type(edit, QStringLiteral("7"));
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), before);
    QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("7"));
    // Ctrl+K deletes up to the end of the line where the desktop says so, and runs no menu item.
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(f.Work().State(), mapped);
  }
  QCOMPARE(f.Work().UndoHistory().UndoCount(), std::size_t{2});
  QVERIFY(answerer.boxes.empty());
}

QTEST_MAIN(MainWindowTest)
void MainWindowTest::keptCurvesAreDrawnOverThePictureAndOutliveNewMap() {
  constexpr gfx::Colour ink = gfx::MakeColour(20, 40, 200);
  gfx::Bitmap picture(300, 200, gfx::clWhite);
  for (int x = 0; x < 300; ++x)
    for (int y = 99; y <= 101; ++y) picture.SetPixel(x, y, ink);
  LoadPicture(Form(), WritePicture(dir_.filePath("curve.bmp"), picture));
  ui::TForm1& f = Form();
  f.ActualSize1->trigger();
  f.Work().EditStateForTests(
      [&](workspace::WorkspaceState& s) { testsupport::CalibrateInk(s, ink); });
  const auto clickPixel = [&](gfx::Point pixel, Qt::MouseButton button,
                              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const std::optional<QPoint> at = uitest::PointShowingPixel(*f.Image1, pixel);
    if (at) Drag(button, f.Image1, *at, f.Image1, *at, modifiers);
  };
  f.Grid1Click();
  for (const int x : {20, 280}) {
    clickPixel({x, 60}, Qt::LeftButton);
    clickPixel({x, 140}, Qt::LeftButton, Qt::ShiftModifier);
  }
  f.Scan1Click();
  f.KeepCurve1->trigger();
  QCOMPARE(f.Image1->Lines().size(), std::size_t{1});
  const ui::PictureView::Line kept = f.Image1->Lines().front();
  QCOMPARE(kept.colour, QColor(20, 40, 200));
  QCOMPARE(kept.points.size(), std::size_t{261});

  // Erase a square of the line and start the next map: the picture has lost the line there and
  // the scanned curve is gone, while the kept curve is still drawn over the picture.
  f.TrackBar1->setValue(20);
  clickPixel({150, 95}, Qt::RightButton);
  f.Erase1Click();
  f.Grid1Click();
  QCOMPARE(f.Image1->Lines().front(), kept);
  const gfx::Rect square = f.Work().PointerSquare();
  QVERIFY(square.top <= 99 && square.bottom > 101);
  const auto point = std::find_if(kept.points.begin(), kept.points.end(), [&](gfx::Point p) {
    return p.x == square.left + square.Width() / 2;
  });
  QVERIFY(point != kept.points.end());
  const std::optional<QPoint> at = uitest::PointShowingPixel(*f.Image1, *point);
  QVERIFY(at);
  const QImage shown = f.Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const double ratio = shown.devicePixelRatio();
  const QPoint device(static_cast<int>(at->x() * ratio), static_cast<int>(at->y() * ratio));
  const QRgb over = shown.pixel(device);
  QVERIFY2(qBlue(over) > 150 && qRed(over) < 80, qPrintable(QColor(over).name()));
  QCOMPARE(f.Image1->ViewImage().pixel(device), qRgb(255, 255, 255));
}

#include "main_window_test.moc"
