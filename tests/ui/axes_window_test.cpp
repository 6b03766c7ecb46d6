// The Axes window and the table exports in the real window under the offscreen platform: the
// axes calibrated by clicks in the pointer frame, a scan, Export CSV through its dialog and Copy
// by Ctrl+C, with the file and the clipboard compared to what a headless workspace computes for
// the same clicks; the keys that belong to the Axes window's fields and to the edit boxes; the
// crosses the picture view draws; what disarms a Pick; the "Pointer:" line following the mouse
// over the view; and ticks picked by a click on the view where it shows pixels to aim at.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "modal_answerer.h"
#include "tests/support/fake_window_port.h"
#include "ui/Un1Kelvara.h"
#include "ui/axes_window.h"
#include "ui/picture_view.h"
#include "window_driver.h"
#include "workspace/workspace.h"

namespace {

using uitest::ActivateWindow;
using uitest::Click;
using uitest::FileBytes;
using uitest::LoadPicture;
using uitest::ModalAnswerer;
using uitest::MoveMouse;
using uitest::ShownPixelOf;
using uitest::Type;
using uitest::WritePicture;
using workspace::AxisRow;
using workspace::MouseButton;
using workspace::ShiftState;

// A 600 x 400 page: white paper, a black wave 3 rows thick.
int WaveRow(int x) { return 120 + static_cast<int>(std::lround(60.0 * std::sin(x / 70.0))); }

gfx::Bitmap WavePage() {
  gfx::Bitmap page(600, 400, gfx::clWhite);
  for (int x = 0; x < 600; ++x)
    for (int t = 0; t < 3; ++t) page.SetPixel(x, WaveRow(x) + t, gfx::clBlack);
  return page;
}

// One calibration row: where the pointer square goes (a right release in the view), the frame
// pixel then clicked, and the value typed.
struct RowClicks {
  AxisRow row;
  QPoint pointer;
  QPoint frame;
  const char* value;
};
const RowClicks kRows[] = {
    {AxisRow::X1, {30, 400}, {64, 64}, "0"},
    {AxisRow::X2, {420, 402}, {10, 100}, "6,5"},
    {AxisRow::Y1, {20, 395}, {127, 0}, "1"},
    {AxisRow::Y2, {25, 20}, {70, 3}, "1e3"},
};
// The view points of the borders: the top border above the wave, the bottom border below it.
const QPoint kTop[] = {{10, 30}, {446, 30}};
const QPoint kBottom[] = {{10, 260}, {446, 260}};

template <class Picture>
bool HasColour(const Picture& picture, gfx::Colour colour) {
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      if (picture.Pixel(x, y) == colour) return true;
  return false;
}

}  // namespace

class AxesWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void calibratedExportAndCopyEqualTheHeadlessWorkspace();
  void exportAsksBeforeReplacingAFile();
  void exportAndCopySayWhatIsMissing();
  void keysInTheAxesWindowAreItsFields();
  void ctrlCInTheEditBoxesCopiesTheirText();
  void escCloseAndLoadDisarm();
  void aClickOnAnotherButtonOrMenuItemEndsAPick_data();
  void aClickOnAnotherButtonOrMenuItemEndsAPick();
  void aPressMovedOffTheButtonBeforeItsReleaseIsNoClick();
  void crossesAreDrawnByTheViewOnly();
  void thePointerLineFollowsTheMouseOverTheView();
  void ticksArePickedOnTheViewWherePixelsCanBeAimedAt_data();
  void ticksArePickedOnTheViewWherePixelsCanBeAimedAt();
  void aPickPressReleasedOffTheViewPicksNothing();

 private:
  ui::TForm1& Form() { return *form_; }
  workspace::Workspace& Work() { return form_->Work(); }
  ui::AxesWindow& Axes() { return *form_->AxesWindow1; }
  // Opens `menu` on the menu bar and clicks `item` in it.
  void ChooseFromMenu(QMenu* menu, QAction* item);
  void OpenAxesWindow();
  // The pointer placed and the row picked in the frame, as the user does it.
  void PickRow(const RowClicks& clicks);
  // Colours, a map and a scan in the real window.
  void PickColoursMapAndScan();

  std::unique_ptr<ui::TForm1> form_;
  QTemporaryDir dir_;
};

void AxesWindowTest::init() {
  QVERIFY(dir_.isValid());
  // The desktop's language decides the clipboard's decimal separator, and nothing else.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  form_ = uitest::ActiveWindow();
  QVERIFY(form_);
}

void AxesWindowTest::cleanup() {
  form_.reset();
  QLocale::setDefault(QLocale::c());
}

void AxesWindowTest::ChooseFromMenu(QMenu* menu, QAction* item) {
  QMenuBar* bar = Form().menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
  QTRY_VERIFY(menu->isVisible() && menu->windowHandle() != nullptr);
  QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

void AxesWindowTest::OpenAxesWindow() {
  ChooseFromMenu(Form().Options1, Form().Axes1);
  QTRY_VERIFY(Axes().isVisible());
  QVERIFY(QTest::qWaitForWindowExposed(&Axes()));
}

void AxesWindowTest::PickRow(const RowClicks& clicks) {
  const auto i = static_cast<std::size_t>(clicks.row);
  Click(Form().Image1, clicks.pointer, Qt::RightButton);
  Click(Axes().PickButtons[i], Axes().PickButtons[i]->rect().center());
  QVERIFY(Axes().PickButtons[i]->isChecked());
  Click(Form().Image2, clicks.frame);
  QVERIFY(!Axes().PickButtons[i]->isChecked());
}

void AxesWindowTest::PickColoursMapAndScan() {
  ui::TForm1& f = Form();
  Click(f.Image1, {224, 66}, Qt::RightButton);  // rows 60 to 69 of column 300: the crest
  const std::optional<QPoint> line = ShownPixelOf(*f.Image2, qRgb(0, 0, 0));
  const std::optional<QPoint> paper = ShownPixelOf(*f.Image2, qRgb(255, 255, 255));
  QVERIFY(line && paper);
  Click(f.Image2, *line);
  Click(f.Image2, *paper, Qt::RightButton);
  Click(f.Button2, f.Button2->rect().center());
  for (const QPoint p : kTop) Click(f.Image1, p);
  for (const QPoint p : kBottom) Click(f.Image1, p, Qt::LeftButton, Qt::ShiftModifier);
  ModalAnswerer answerer;
  Click(f.Button3, f.Button3->rect().center());
  QVERIFY(answerer.boxes.empty());
  QVERIFY(f.Label3->isVisible());
}

void AxesWindowTest::calibratedExportAndCopyEqualTheHeadlessWorkspace() {
  ui::TForm1& f = Form();
  const QString picture = WritePicture(dir_.filePath("wave.bmp"), WavePage());
  LoadPicture(Form(), picture);
  OpenAxesWindow();
  QCOMPARE(Axes().windowTitle(), QStringLiteral("Axes"));
  QCOMPARE(Axes().FailureLabel->text(), QStringLiteral("Axes: x1 has no position"));

  PickRow(kRows[0]);
  // Frame pixel (64, 64) of the 10-pixel square stands for its pixel (5, 5).
  const gfx::Point x1{30 * 600 / 447 + 5, 400 * 400 / 434 + 5};
  QCOMPARE(Work().State().Axes[AxisRow::X1].Position, std::optional<gfx::Point>(x1));
  QCOMPARE(Axes().PositionLabels[0]->text(), QStringLiteral("%1, %2").arg(x1.x).arg(x1.y));
  QCOMPARE(Axes().FailureLabel->text(), QStringLiteral("Axes: x1 has no value"));
  Type(Axes().ValueEdits[0], QStringLiteral("zero"));
  QCOMPARE(Axes().FailureLabel->text(), QStringLiteral("Axes: x1 is not a number"));
  for (const RowClicks& clicks : kRows) {
    if (clicks.row != AxisRow::X1) PickRow(clicks);
    Type(Axes().ValueEdits[static_cast<std::size_t>(clicks.row)],
         QString::fromLatin1(clicks.value));
  }
  Click(Axes().LogYBox, {6, Axes().LogYBox->height() / 2});  // on the box itself
  QVERIFY(Work().State().Axes.LogY && !Work().State().Axes.LogX);
  QCOMPARE(Axes().FailureLabel->text(), QString());
  QCOMPARE(Work().State().Axes[AxisRow::X2].Value, std::string("6,5"));
  // A pick changes no colour: the line colour is still the one at start.
  QVERIFY(Work().State().NoColors);

  ActivateWindow(Form());
  PickColoursMapAndScan();

  const QString exported = dir_.filePath("wave.csv");
  {
    ModalAnswerer answerer;
    answerer.fileAnswers = {dir_.filePath("wave")};  // the dialog adds the suffix
    ChooseFromMenu(f.N1, f.ExportCsv1);
    QCOMPARE(answerer.fileDialogs.size(), std::size_t{1});
    const uitest::SeenFileDialog& seen = answerer.fileDialogs[0];
    QCOMPARE(seen.title, QStringLiteral("Export as CSV"));
    QCOMPARE(seen.nameFilters, QStringList{QStringLiteral("CSV files (*.csv)")});
    QCOMPARE(seen.defaultSuffix, QStringLiteral("csv"));
    QCOMPARE(seen.acceptMode, QFileDialog::AcceptSave);
    QVERIFY(!seen.options.testFlag(QFileDialog::DontConfirmOverwrite));
    QVERIFY(answerer.boxes.empty());
  }
  ActivateWindow(Form());
  f.TrackBar1->setFocus();
  QTest::keyClick(f.TrackBar1, Qt::Key_C, Qt::ControlModifier);

  // The same clicks on a headless workspace whose desktop uses the decimal comma.
  testsupport::FakeWindowPort port;
  port.decimalSeparator = ",";
  port.openAnswers = {QFile::encodeName(picture).toStdString()};
  const std::string headless = QFile::encodeName(dir_.filePath("headless.csv")).toStdString();
  port.exportAnswers = {headless};
  workspace::Workspace ws(port);
  ws.N2Click();
  for (const RowClicks& clicks : kRows) {
    ws.Image1MouseUp(MouseButton::Right, {}, clicks.pointer.x(), clicks.pointer.y());
    ws.AxesPickClick(clicks.row);
    ws.Image2MouseUp(MouseButton::Left, {}, clicks.frame.x(), clicks.frame.y());
    ws.AxesValueChange(clicks.row, clicks.value);
  }
  ws.AxesLogClick(workspace::Axis::Y, true);
  QVERIFY(ws.State().Axes == Work().State().Axes);
  ws.Image1MouseUp(MouseButton::Right, {}, 224, 66);
  const std::optional<QPoint> line = ShownPixelOf(*f.Image2, qRgb(0, 0, 0));
  const std::optional<QPoint> paper = ShownPixelOf(*f.Image2, qRgb(255, 255, 255));
  ws.Image2MouseUp(MouseButton::Left, {}, line->x(), line->y());
  ws.Image2MouseUp(MouseButton::Right, {}, paper->x(), paper->y());
  ws.Grid1Click();
  for (const QPoint p : kTop) ws.Image1MouseDown(MouseButton::Left, {}, p.x(), p.y());
  for (const QPoint p : kBottom)
    ws.Image1MouseDown(MouseButton::Left, {true, false, false}, p.x(), p.y());
  ws.Scan1Click();
  ws.ExportCsv1Click();
  ws.Copy1Click();
  QVERIFY(port.messages.empty());

  const std::string written = FileBytes(exported);
  QVERIFY(written.starts_with("x,y\n"));
  QVERIFY(std::count(written.begin(), written.end(), '\n') > 500);
  QCOMPARE(written, FileBytes(QString::fromStdString(headless)));
  QVERIFY(port.clipboard.has_value());
  QVERIFY(port.clipboard->find(',') != std::string::npos);
  QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(*port.clipboard));
}

void AxesWindowTest::exportAsksBeforeReplacingAFile() {
  LoadPicture(Form(), WritePicture(dir_.filePath("wave.bmp"), WavePage()));
  PickColoursMapAndScan();
  const QString path = dir_.filePath("old.csv");
  {
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  const auto exportAnswering = [&](QMessageBox::StandardButton answer) {
    ModalAnswerer answerer;
    answerer.fileAnswers = {path};
    // The question comes up inside the dialog's own accept, while the first answerer is still
    // busy with the dialog, so a second one answers it.
    std::unique_ptr<ModalAnswerer> question;
    answerer.onFileDialog = [&](QFileDialog&) {
      question = std::make_unique<ModalAnswerer>();
      question->onBox = [answer](QMessageBox& box) {
        if (QAbstractButton* button = box.button(answer)) button->click();
      };
    };
    Form().ExportCsv1->trigger();
    QVERIFY(question != nullptr);
    QCOMPARE(question->boxes.size(), std::size_t{1});
    QVERIFY(question->boxes[0].text.contains(QStringLiteral("already exists")));
    QVERIFY(answerer.boxes.empty());
    ActivateWindow(Form());
  };
  exportAnswering(QMessageBox::No);
  QCOMPARE(FileBytes(path), std::string("old"));
  exportAnswering(QMessageBox::Yes);
  QVERIFY(FileBytes(path).starts_with("column,row\n"));
}

void AxesWindowTest::exportAndCopySayWhatIsMissing() {
  ui::TForm1& f = Form();
  const auto shows = [&](QAction* command, const QString& text) {
    ModalAnswerer answerer;
    command->trigger();
    QCOMPARE(answerer.fileDialogs.size(), std::size_t{0});
    QCOMPARE(answerer.boxes.size(), std::size_t{1});
    QCOMPARE(answerer.boxes[0].text, text);
    QCOMPARE(answerer.boxes[0].icon, QMessageBox::NoIcon);
    ActivateWindow(Form());
  };
  shows(f.ExportCsv1, QStringLiteral("Scan the curve first"));
  LoadPicture(Form(), WritePicture(dir_.filePath("wave.bmp"), WavePage()));
  PickColoursMapAndScan();
  OpenAxesWindow();
  Type(Axes().ValueEdits[3], QStringLiteral("10"));
  ActivateWindow(Form());
  shows(f.ExportCsv1, QStringLiteral("Axes: x1 has no position"));
  shows(f.Copy1, QStringLiteral("Axes: x1 has no position"));
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

  // A file that cannot be written is reported in the error box.
  Type(Axes().ValueEdits[3], QString());
  ActivateWindow(Form());
  ModalAnswerer answerer;
  const QString missing = dir_.filePath("missing/table.csv");
  answerer.fileAnswers = {missing};
  f.ExportCsv1->trigger();
  QCOMPARE(answerer.boxes.size(), std::size_t{1});
  QCOMPARE(answerer.boxes[0].text,
           QStringLiteral("Cannot create file %1: No such file or directory.").arg(missing));
  QCOMPARE(answerer.boxes[0].icon, QMessageBox::Critical);

  // Blanks alone are no value: nothing of a calibration is begun, and Copy gives the table in
  // picture coordinates.
  Type(Axes().ValueEdits[3], QStringLiteral("   "));
  QCOMPARE(Work().State().Axes[AxisRow::Y2].Value, std::string("   "));
  QCOMPARE(Axes().FailureLabel->text(), QStringLiteral("Axes: x1 has no position"));
  ActivateWindow(Form());
  answerer.boxes.clear();
  f.Copy1->trigger();
  QVERIFY(answerer.boxes.empty());
  QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("column\trow\n")));
}

void AxesWindowTest::keysInTheAxesWindowAreItsFields() {
  LoadPicture(Form(), WritePicture(dir_.filePath("wave.bmp"), WavePage()));
  const gfx::Bitmap before = Work().State().SrcBitmap;
  OpenAxesWindow();
  QLineEdit* value = Axes().ValueEdits[1];
  Type(value, QStringLiteral("12,5"));
  ActivateWindow(Axes());
  ModalAnswerer answerer;
  // Del deletes in the field (Erase does not run), F1 shows no steps, Ctrl+E does not export
  // (which would say "Scan the curve first"), Ctrl+C copies the field.
  QTest::keyClick(value, Qt::Key_Home);
  QTest::keyClick(value, Qt::Key_Delete);
  QCOMPARE(value->text(), QStringLiteral("2,5"));
  QCOMPARE(Work().State().Axes[AxisRow::X2].Value, std::string("2,5"));
  QVERIFY(std::memcmp(Work().State().SrcBitmap.Data(), before.Data(),
                      before.PixelCount() * sizeof(gfx::Colour)) == 0);
  QTest::keyClick(value, Qt::Key_F1);
  QTest::keyClick(value, Qt::Key_E, Qt::ControlModifier);
  QTest::keyClick(value, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(value, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("2,5"));
  QTest::qWait(20);
  QVERIFY(answerer.boxes.empty());
}

void AxesWindowTest::ctrlCInTheEditBoxesCopiesTheirText() {
  ui::TForm1& f = Form();
  LoadPicture(Form(), WritePicture(dir_.filePath("wave.bmp"), WavePage()));
  PickColoursMapAndScan();
  ModalAnswerer answerer;
  f.Colordifference1->trigger();
  for (QLineEdit* edit : {f.Edit1, f.Edit3}) {
    // Nothing selected: nothing is copied.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    Click(edit, edit->rect().center());
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), edit->text());
  }
  // Elsewhere in the window Ctrl+C copies the table.
  f.TrackBar1->setFocus();
  QTest::keyClick(f.TrackBar1, Qt::Key_C, Qt::ControlModifier);
  QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("column\trow\n")));
  QVERIFY(answerer.boxes.empty());
}

void AxesWindowTest::escCloseAndLoadDisarm() {
  ui::TForm1& f = Form();
  const QString picture = WritePicture(dir_.filePath("wave.bmp"), WavePage());
  LoadPicture(Form(), picture);
  OpenAxesWindow();
  QPushButton* pick = Axes().PickButtons[2];
  const auto arm = [&] {
    Click(pick, pick->rect().center());
    QVERIFY(pick->isChecked());
    QCOMPARE(Work().State().Axes.Armed, std::optional<AxisRow>(AxisRow::Y1));
  };
  arm();
  ActivateWindow(Axes());
  QTest::keyClick(&Axes(), Qt::Key_Escape);
  QVERIFY(!pick->isChecked() && !Work().State().Axes.Armed);
  QVERIFY(Axes().isVisible());

  arm();
  ActivateWindow(Form());
  f.TrackBar1->setFocus();
  QTest::keyClick(f.TrackBar1, Qt::Key_Escape);
  QVERIFY(!pick->isChecked() && !Work().State().Axes.Armed);

  arm();
  Click(Axes().PickButtons[3], Axes().PickButtons[3]->rect().center());
  QVERIFY(!pick->isChecked() && Axes().PickButtons[3]->isChecked());
  Axes().close();
  QVERIFY(!Work().State().Axes.Armed && !Axes().PickButtons[3]->isChecked());

  // A load clears the positions, keeps the values, and disarms.
  OpenAxesWindow();
  PickRow(kRows[1]);
  Type(Axes().ValueEdits[1], QStringLiteral("7"));
  arm();
  ActivateWindow(Form());
  LoadPicture(Form(), picture);
  QVERIFY(!Work().State().Axes.Armed && !pick->isChecked());
  QVERIFY(!Work().State().Axes[AxisRow::X2].Position);
  QCOMPARE(Axes().PositionLabels[1]->text(), QStringLiteral("not picked"));
  QCOMPARE(Axes().ValueEdits[1]->text(), QStringLiteral("7"));
  QVERIFY(f.Image1->Marks().empty());
}

void AxesWindowTest::aClickOnAnotherButtonOrMenuItemEndsAPick_data() {
  QTest::addColumn<QString>("menu");  // the menu of the item, none for a control
  QTest::addColumn<QString>("clicked");
  QTest::addColumn<bool>("ends");
  for (const char* button : {"Button1", "Button2", "Button3", "Button4", "Button5", "LogX", "LogY"})
    QTest::newRow(button) << QString() << QString::fromLatin1(button) << true;
  const char* const items[][2] = {
      {"N1", "N2"},          {"N1", "Sc1"},       {"N1", "Save1"},
      {"N1", "ExportCsv1"},  {"Edit2", "Grid1"},  {"Edit2", "Erase1"},
      {"Edit2", "Scan1"},    {"Edit2", "Copy1"},  {"Options1", "Colordifference1"},
      {"Options1", "Axes1"}, {"Help1", "Steps1"}, {"Help1", "About1"},
  };
  for (const auto& item : items)
    QTest::newRow(item[1]) << QString::fromLatin1(item[0]) << QString::fromLatin1(item[1]) << true;
  // These keep their own rules: a click there leaves the Pick armed.
  for (const char* control : {"TrackBar1", "Edit1", "Value_x2"})
    QTest::newRow(control) << QString() << QString::fromLatin1(control) << false;
  // So do the View menu's items, which only change how the picture is shown.
  for (const char* view :
       {"Stretch1", "Fit1", "ActualSize1", "ZoomIn1", "ZoomOut1", "ShowMatchingPixels1"})
    QTest::newRow(view) << QStringLiteral("View1") << QString::fromLatin1(view) << false;
}

void AxesWindowTest::aClickOnAnotherButtonOrMenuItemEndsAPick() {
  QFETCH(QString, menu);
  QFETCH(QString, clicked);
  QFETCH(bool, ends);
  ui::TForm1& f = Form();
  LoadPicture(Form(), WritePicture(dir_.filePath("wave.bmp"), WavePage()));
  OpenAxesWindow();
  QPushButton* pick = Axes().PickButtons[2];
  Click(pick, pick->rect().center());
  QCOMPARE(Work().State().Axes.Armed, std::optional<AxisRow>(AxisRow::Y1));

  {
    ModalAnswerer answerer;  // cancels the file dialogs, closes the boxes
    if (menu.isEmpty()) {
      QWidget* control = f.findChild<QWidget*>(clicked);
      QVERIFY(control != nullptr);
      control->window()->activateWindow();
      QTRY_COMPARE(QApplication::activeWindow(), control->window());
      // A check box is clicked on its box, a button in its middle.
      const bool box = qobject_cast<QCheckBox*>(control) != nullptr;
      Click(control, box ? QPoint(6, control->height() / 2) : control->rect().center());
    } else {
      ActivateWindow(Form());
      QMenu* items = f.findChild<QMenu*>(menu);
      QAction* item = f.findChild<QAction*>(clicked);
      QVERIFY(items != nullptr && item != nullptr);
      ChooseFromMenu(items, item);
    }
  }
  if (!ends) {
    QCOMPARE(Work().State().Axes.Armed, std::optional<AxisRow>(AxisRow::Y1));
    QVERIFY(pick->isChecked());
    return;
  }
  QVERIFY(!Work().State().Axes.Armed);
  QVERIFY(!pick->isChecked());
  // The next left click in the pointer frame takes no point.
  ActivateWindow(Form());
  Click(f.Image2, {64, 64});
  QVERIFY(!Work().State().Axes[AxisRow::Y1].Position);
  QCOMPARE(Axes().PositionLabels[2]->text(), QStringLiteral("not picked"));
}

void AxesWindowTest::aPressMovedOffTheButtonBeforeItsReleaseIsNoClick() {
  ui::TForm1& f = Form();
  LoadPicture(Form(), WritePicture(dir_.filePath("wave.bmp"), WavePage()));
  OpenAxesWindow();
  QPushButton* pick = Axes().PickButtons[0];
  Click(pick, pick->rect().center());
  ActivateWindow(Form());
  // Pressed on New Map, released beside it: the button does nothing, and the Pick stays.
  QWindow* window = f.windowHandle();
  const QPoint on = f.Button2->mapTo(&f, f.Button2->rect().center());
  const QPoint beside = f.Button2->mapTo(&f, QPoint(f.Button2->width() / 2, -6));
  QTest::mousePress(window, Qt::LeftButton, {}, on);
  QTest::mouseMove(window, beside);
  QTest::mouseRelease(window, Qt::LeftButton, {}, beside);
  QCOMPARE(Work().State().Axes.Armed, std::optional<AxisRow>(AxisRow::X1));
  QVERIFY(pick->isChecked());
  QVERIFY(!Work().State().MapMode);  // no New Map
}

void AxesWindowTest::crossesAreDrawnByTheViewOnly() {
  ui::TForm1& f = Form();
  LoadPicture(Form(), WritePicture(dir_.filePath("wave.bmp"), WavePage()));
  OpenAxesWindow();
  for (const RowClicks& clicks : kRows) PickRow(clicks);
  QCOMPARE(f.Image1->Marks().size(), std::size_t{4});
  QCOMPARE(f.Image1->Marks()[1].pixel, *Work().State().Axes[AxisRow::X2].Position);
  QCOMPARE(f.Image1->Marks()[1].name, QStringLiteral("x2"));
  const auto crossShown = [&] {
    const QImage shown = f.Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const gfx::Point p = *Work().State().Axes[AxisRow::X2].Position;
    const QPoint centre(static_cast<int>((p.x + 0.5) * 447 / 600),
                        static_cast<int>((p.y + 0.5) * 434 / 400));
    int red = 0;  // a cross of two 11-pixel strokes
    for (int y = centre.y() - 7; y <= centre.y() + 7; ++y)
      for (int x = centre.x() - 7; x <= centre.x() + 7; ++x)
        if (shown.pixel(x, y) == qRgb(255, 0, 0)) ++red;
    return red >= 16;
  };
  QVERIFY(crossShown());
  QVERIFY(!HasColour(Work().State().DisplayCopy, 0x0000FFu));

  // New Map and Erase redraw the display copy; the crosses stay.
  ActivateWindow(Form());
  Click(f.Button2, f.Button2->rect().center());
  f.Erase1->trigger();
  QVERIFY(crossShown());
  QVERIFY(!HasColour(Work().State().DisplayCopy, 0x0000FFu));
}

void AxesWindowTest::thePointerLineFollowsTheMouseOverTheView() {
  ui::TForm1& f = Form();
  OpenAxesWindow();
  QCOMPARE(Axes().PointerLabel->text(), QStringLiteral("Pointer:"));
  ActivateWindow(Form());
  MoveMouse(f.Image1, {30, 400});  // no picture yet: nothing to show
  QCOMPARE(Axes().PointerLabel->text(), QStringLiteral("Pointer:"));

  const QString picture = WritePicture(dir_.filePath("wave.bmp"), WavePage());
  LoadPicture(Form(), picture);
  // The 600 x 400 page stretched over the 447 x 434 view: the click mapping of a load.
  MoveMouse(f.Image1, {30, 400});
  QCOMPARE(Axes().PointerLabel->text(), QStringLiteral("Pointer: 40, 368"));
  MoveMouse(f.Image1, {446, 0});
  QCOMPARE(Axes().PointerLabel->text(), QStringLiteral("Pointer: 598, 0"));
  // Leaving the view keeps the last pixel, to be read in the Axes window.
  MoveMouse(f.Button1, f.Button1->rect().center());
  QCOMPARE(Axes().PointerLabel->text(), QStringLiteral("Pointer: 598, 0"));
  // A view enlarged since the load maps as its clicks do, with the size recorded at the load.
  f.resize(f.width() + 100, f.height());
  QTRY_COMPARE(f.Image1->width(), 547);
  MoveMouse(f.Image1, {500, 10});
  QCOMPARE(Axes().PointerLabel->text(), QStringLiteral("Pointer: 671, 9"));
  f.resize(f.width() - 100, f.height());
  QTRY_COMPARE(f.Image1->width(), 447);

  // Calibrated, the line adds the values, and follows every change of the calibration.
  for (const RowClicks& clicks : kRows) {
    PickRow(clicks);
    Type(Axes().ValueEdits[static_cast<std::size_t>(clicks.row)],
         QString::fromLatin1(clicks.value));
  }
  ActivateWindow(Form());
  MoveMouse(f.Image1, {200, 100});
  const gfx::Point pixel{200 * 600 / 447, 100 * 400 / 434};
  const QString calibrated = QString::fromStdString(Work().PointerReadout(pixel));
  QVERIFY(calibrated.startsWith(QStringLiteral("Pointer: 268, 92   x = ")));
  QCOMPARE(Axes().PointerLabel->text(), calibrated);
  Click(Axes().LogYBox, {6, Axes().LogYBox->height() / 2});
  QVERIFY(Work().State().Axes.LogY);
  QCOMPARE(Axes().PointerLabel->text(), QString::fromStdString(Work().PointerReadout(pixel)));
  QVERIFY(Axes().PointerLabel->text() != calibrated);

  // A new picture's pixels are not the old one's.
  ActivateWindow(Form());
  LoadPicture(Form(), picture);
  QCOMPARE(Axes().PointerLabel->text(), QStringLiteral("Pointer:"));
}

void AxesWindowTest::ticksArePickedOnTheViewWherePixelsCanBeAimedAt_data() {
  QTest::addColumn<double>("zoom");  // 0: the stretched view
  QTest::addColumn<bool>("armed");
  // Where the click goes: at the view point `click` (stretched view), at the middle of the view
  // pixels showing picture pixel `aim`, or (neither) in the margin beside the picture.
  QTest::addColumn<std::optional<QPoint>>("click");
  QTest::addColumn<std::optional<gfx::Point>>("aim");
  QTest::addColumn<std::optional<gfx::Point>>("picked");
  QTest::addColumn<bool>("borderPoint");  // whether the press added one
  QTest::addColumn<bool>("pickEnds");
  const std::optional<gfx::Point> none;
  const std::optional<QPoint> aimed;
  // The stretched view and a reduced one end the Pick; the press maps a border point as ever.
  QTest::newRow("stretched") << 0.0 << true << std::optional(QPoint(30, 400)) << none << none
                             << true << true;
  QTest::newRow("zoom 1/2") << 0.5 << true << aimed << std::optional(gfx::Point{30, 40}) << none
                            << true << true;
  QTest::newRow("zoom 1") << 1.0 << true << aimed << std::optional(gfx::Point{30, 100})
                          << std::optional(gfx::Point{30, 100}) << false << true;
  QTest::newRow("zoom 2") << 2.0 << true << aimed << std::optional(gfx::Point{30, 20})
                          << std::optional(gfx::Point{30, 20}) << false << true;
  QTest::newRow("zoom 4") << 4.0 << true << aimed << std::optional(gfx::Point{99, 0})
                          << std::optional(gfx::Point{99, 0}) << false << true;
  // The margin beside the picture shows no pixel: a click there does nothing at all.
  QTest::newRow("zoom 2, margin") << 2.0 << true << aimed << none << none << false << false;
  // Without a Pick the click is a border point, wherever the view shows the pixels.
  QTest::newRow("zoom 2, no Pick")
      << 2.0 << false << aimed << std::optional(gfx::Point{30, 20}) << none << true << false;
}

void AxesWindowTest::ticksArePickedOnTheViewWherePixelsCanBeAimedAt() {
  QFETCH(double, zoom);
  QFETCH(bool, armed);
  QFETCH(std::optional<QPoint>, click);
  QFETCH(std::optional<gfx::Point>, aim);
  QFETCH(std::optional<gfx::Point>, picked);
  QFETCH(bool, borderPoint);
  QFETCH(bool, pickEnds);
  ui::TForm1& f = Form();
  // 200 x 150 pixels: at zoom 2 the view has a margin on the right and at the bottom.
  LoadPicture(Form(),
              WritePicture(dir_.filePath("small.bmp"), gfx::Bitmap(200, 150, gfx::clWhite)));
  Click(f.Button2, f.Button2->rect().center());  // New Map
  if (zoom > 0) uitest::ShowZoomed(*f.Image1, zoom);
  QPoint at;
  if (click) {
    at = *click;
  } else if (aim) {
    const std::optional<QPoint> showing = uitest::PointShowingPixel(*f.Image1, *aim);
    QVERIFY(showing);
    at = *showing;
  } else {
    // Right of the picture, which at zoom 2 is narrower than the view.
    const gfx::Rect& content = f.Image1->Placement().content;
    at = QPoint(content.left + content.Width() + 2, content.top + 10);
    QVERIFY(at.x() < f.Image1->ViewportSize().width);
    QVERIFY(!f.Image1->PicturePointAt(at));
  }
  OpenAxesWindow();
  QPushButton* pick = Axes().PickButtons[1];
  if (armed) Click(pick, pick->rect().center());
  ActivateWindow(Form());

  Click(f.Image1, at);
  QCOMPARE(bool(Work().State().Axes.Armed), armed && !pickEnds);
  QCOMPARE(pick->isChecked(), armed && !pickEnds);
  QCOMPARE(Work().State().Axes[AxisRow::X2].Position, picked);
  QCOMPARE(Work().State().TopDefined, borderPoint);
  if (picked) {
    QCOMPARE(Axes().PositionLabels[1]->text(),
             QStringLiteral("%1, %2").arg(picked->x).arg(picked->y));
    QCOMPARE(f.Image1->Marks().size(), std::size_t{1});
    QCOMPARE(f.Image1->Marks()[0].pixel, *picked);
  }
  // The pointer frame still picks as before.
  if (!pick->isChecked()) Click(pick, pick->rect().center());
  ActivateWindow(Form());
  Click(f.Image2, {0, 0});
  QCOMPARE(Work().State().Axes[AxisRow::X2].Position, std::optional(gfx::Point{0, 0}));
}

void AxesWindowTest::aPickPressReleasedOffTheViewPicksNothing() {
  ui::TForm1& f = Form();
  LoadPicture(Form(),
              WritePicture(dir_.filePath("small.bmp"), gfx::Bitmap(200, 150, gfx::clWhite)));
  Click(f.Button2, f.Button2->rect().center());  // New Map
  uitest::ShowZoomed(*f.Image1, 2);
  OpenAxesWindow();
  Click(Axes().PickButtons[0], Axes().PickButtons[0]->rect().center());
  ActivateWindow(Form());
  // Pressed on the picture, released over the track bar: the view keeps the left button, and
  // the release off it is no pick. Off the picture a zoomed view's release does nothing, as in
  // its margin, so the Pick stays armed for the next click.
  QWindow* window = f.windowHandle();
  const QPoint on = f.Image1->mapTo(&f, QPoint(40, 40));
  const QPoint off = f.TrackBar1->mapTo(&f, f.TrackBar1->rect().center());
  QTest::mousePress(window, Qt::LeftButton, {}, on);
  QTest::mouseMove(window, off);
  QTest::mouseRelease(window, Qt::LeftButton, {}, off);
  QVERIFY(Work().State().Axes.Armed);
  QVERIFY(!Work().State().Axes[AxisRow::X1].Position);
  QVERIFY(!Work().State().TopDefined);  // the press was the pick's, no border point
}

QTEST_MAIN(AxesWindowTest)

#include "axes_window_test.moc"
