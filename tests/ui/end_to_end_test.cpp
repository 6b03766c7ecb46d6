// End-to-end tests of the real main window under the offscreen platform, driven the way a user
// drives it: mouse presses and releases sent to the window's native window at points mapped from
// the control under them (so Qt's own routing and mouse grab decide who gets them), keys typed
// into the focused edit box, and the file dialogs and boxes answered as they come up.
//
// The typical use runs from Load Picture to Save, and its page file is compared byte for byte
// with the one a headless workspace writes for the same clicks. The failure paths (a damaged
// picture, a page file that cannot be written, each reason a scan refuses to run) and clicks in
// the part of the view added by enlarging the window follow.
#include <sys/stat.h>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "modal_answerer.h"
#include "tests/support/fake_window_port.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/test_files.h"
#include "ui/Un1Kelvara.h"
#include "ui/picture_view.h"
#include "window_driver.h"
#include "window_snapshot.h"
#include "workspace/workspace.h"

namespace {

using uitest::ActivateWindow;
using uitest::Click;
using uitest::ClickButton;
using uitest::ExpectUnchanged;
using uitest::FileBytes;
using uitest::LoadPicture;
using uitest::ModalAnswerer;
using uitest::PointShowingPixel;
using uitest::ShownPixelOf;
using uitest::Snapshot;
using uitest::Type;
using uitest::WritePicture;
using workspace::MouseButton;
using workspace::ShiftState;

constexpr char kNotMapped[] = "Area not mapped yet";
constexpr char kNoColours[] = "Click on pointer frame \n to define colors";
constexpr char kNoBackground[] = "For new line color \n new background color \n must be defined";

constexpr gfx::Colour kDarkGrey = 0x505050u;   // 3 * 80^2 = 19200 from black
constexpr gfx::Colour kLightGrey = 0xA0A0A0u;  // 3 * 160^2 = 76800 from black

// The scanned diagram of the typical use: 600 x 400, white paper, a black wave 3 rows thick
// whose top row is WaveRow(x), dark grey pixels just above it in every fourth column and light
// grey ones just below it in every third. With the threshold factor 3 (threshold 58522) the dark
// grey counts as line and the light grey does not; with the factor 5 both would. Black specks
// at rows 10 and 300 lie outside the band the borders draw.
constexpr int kWaveWidth = 600;
constexpr int kWaveHeight = 400;

int WaveRow(int x) { return 120 + static_cast<int>(std::lround(60.0 * std::sin(x / 70.0))); }

gfx::Bitmap WavePage() {
  gfx::Bitmap page(kWaveWidth, kWaveHeight, gfx::clWhite);
  for (int x = 0; x < kWaveWidth; ++x) {
    const int top = WaveRow(x);
    for (int t = 0; t < 3; ++t) page.SetPixel(x, top + t, gfx::clBlack);
    if (x % 4 == 0) page.SetPixel(x, top - 1, kDarkGrey);
    if (x % 3 == 0) page.SetPixel(x, top + 3, kLightGrey);
    if (x % 50 == 0) {
      page.SetPixel(x, 10, gfx::clBlack);
      page.SetPixel(x, 300, gfx::clBlack);
    }
  }
  return page;
}

// Border points of the typical use, in view coordinates of the 447 x 434 view: the top border
// above the wave (picture rows 23 to 32), the bottom border below it (rows 230 to 239).
struct ViewPoint {
  int X;
  int Y;
  bool shift;
};
const ViewPoint kBorderPoints[] = {
    {10, 30, false},  {10, 255, true},  {150, 25, false}, {200, 260, true},
    {300, 35, false}, {446, 250, true}, {446, 30, false},
};

}  // namespace

class EndToEndTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void typicalUseSavesThePageTheWorkspaceComputes();
  void damagedPictureKeepsThePreviousOne_data();
  void damagedPictureKeepsThePreviousOne();
  void loadOfAPipeOrDeviceNeverWaits_data();
  void loadOfAPipeOrDeviceNeverWaits();
  void unwritablePageKeepsThePageNumber_data();
  void unwritablePageKeepsThePageNumber();
  void scanSaysWhatIsMissing();
  void clicksInTheViewAddedByEnlargingTheWindow();
  void zoomedUseSavesThePageOfTheSamePicturePoints();

 private:
  ui::TForm1& Form() { return *form_; }
  workspace::Workspace& Work() { return form_->Work(); }
  QString WriteBytes(const QString& name, const QByteArray& bytes);
  // Options > Color difference from the menu bar, then `text` typed as the threshold factor.
  void ExpectTheHeadlessClicksSaveTheSame(const QString& picture, QPoint pointer, QPoint line,
                                          QPoint paper, const QString& saved);

  std::unique_ptr<ui::TForm1> form_;
  QTemporaryDir dir_;
};

void EndToEndTest::init() {
  QVERIFY(dir_.isValid());
  form_ = uitest::ActiveWindow();
  QVERIFY(form_);
}

void EndToEndTest::cleanup() { form_.reset(); }

// The stretched view's clicks of the typical use (the pointer square at `pointer`, the colours at
// `line` and `paper` of the pointer frame, the border points of kBorderPoints) on a headless
// workspace of the window's starting view size: the page file they save is `saved`'s, byte for
// byte.
void EndToEndTest::ExpectTheHeadlessClicksSaveTheSame(const QString& picture, QPoint pointer,
                                                      QPoint line, QPoint paper,
                                                      const QString& saved) {
  testsupport::FakeWindowPort port;
  port.image1Client = {447, 434};
  port.upDown2 = 3;
  const std::string headless = QFile::encodeName(dir_.filePath("headless.ddp")).toStdString();
  port.openAnswers = {QFile::encodeName(picture).toStdString()};
  port.saveAnswers = {headless};
  workspace::Workspace ws(port);
  ws.N2Click();
  ws.Image1MouseUp(MouseButton::Right, {}, pointer.x(), pointer.y());
  ws.Image2MouseUp(MouseButton::Left, {}, line.x(), line.y());
  ws.Image2MouseUp(MouseButton::Right, {}, paper.x(), paper.y());
  ws.Grid1Click();
  for (const ViewPoint& p : kBorderPoints)
    ws.Image1MouseDown(MouseButton::Left, ShiftState{p.shift, false, false}, p.X, p.Y);
  ws.Scan1Click();
  ws.Save1Click();
  QVERIFY(port.messages.empty());

  const std::string written = FileBytes(saved);
  QVERIFY(written.size() > 600 * 3);
  QCOMPARE(written, FileBytes(QString::fromStdString(headless)));
}

QString EndToEndTest::WriteBytes(const QString& name, const QByteArray& bytes) {
  const QString path = dir_.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
  return path;
}

void EndToEndTest::typicalUseSavesThePageTheWorkspaceComputes() {
  ui::TForm1& f = Form();
  const QString picture = WritePicture(dir_.filePath("wave.bmp"), WavePage());
  QCOMPARE(f.Image1->size(), QSize(447, 434));

  LoadPicture(Form(), picture);
  QCOMPARE(Work().State().PicWidth, kWaveWidth);
  QCOMPARE(Work().State().PicHeight, kWaveHeight);

  // The pointer square (10 x 10 at the track bar's 5) a few rows above the wave's crest at
  // column 300: view (224, Y) maps to picture column 300.
  const int crest = WaveRow(300) - 4;
  const QPoint pointer(224, (crest * 434 + 399) / 400);
  Click(f.Image1, pointer, Qt::RightButton);
  QCOMPARE(Work().State().PointerPos, (gfx::Point{300, crest}));

  uitest::TypeThresholdFactor(Form(), "3");
  QCOMPARE(f.Edit3->text(), QStringLiteral("3"));

  // The user sees the line and the paper in the frame and clicks them.
  const std::optional<QPoint> line = ShownPixelOf(*f.Image2, qRgb(0, 0, 0));
  const std::optional<QPoint> paper = ShownPixelOf(*f.Image2, qRgb(255, 255, 255));
  QVERIFY(line && paper);
  Click(f.Image2, *line, Qt::LeftButton);
  Click(f.Image2, *paper, Qt::RightButton);
  QCOMPARE(Work().State().Threshold, 3 * 195075 / 10);
  QVERIFY(!Work().State().NoColors && !Work().State().NeedBackground);

  ClickButton(f.Button2);
  QVERIFY(Work().State().MapMode);
  for (const ViewPoint& p : kBorderPoints)
    Click(f.Image1, {p.X, p.Y}, Qt::LeftButton, p.shift ? Qt::ShiftModifier : Qt::NoModifier);
  QVERIFY(Work().State().TopDefined && Work().State().BottomDefined);
  QVERIFY(f.Label6->isVisible() && f.Label7->isVisible());

  {
    ModalAnswerer answerer;
    ClickButton(f.Button3);
    QVERIFY(answerer.boxes.empty());
  }
  QVERIFY(f.Label3->isVisible());
  // Column 300 holds the wave's rows and, factor 3, the dark grey pixel above it.
  const int top = WaveRow(300);
  const long double expected = ((1.0L - (top - 1) / 400.0L) + (1.0L - top / 400.0L) +
                                (1.0L - (top + 1) / 400.0L) + (1.0L - (top + 2) / 400.0L)) /
                               4;
  QVERIFY(std::fabs(Work().State().Values[300] - static_cast<float>(expected)) < 1e-5f);
  QVERIFY(ShownPixelOf(*f.Image1, qRgb(0, 255, 0)).has_value());  // the lime curve is shown

  const QString saved = dir_.filePath("window.ddp");
  {
    ModalAnswerer answerer;
    answerer.fileAnswers = {saved};
    ClickButton(f.Button4);
    QCOMPARE(answerer.fileDialogs.size(), std::size_t{1});
    QCOMPARE(answerer.fileDialogs[0].typedName, QStringLiteral("Page1"));
    QVERIFY(answerer.boxes.empty());
  }
  QCOMPARE(f.Edit1->text(), QStringLiteral("2"));

  // The same clicks, in the same view coordinates, on a headless workspace.
  ExpectTheHeadlessClicksSaveTheSame(picture, pointer, *line, *paper, saved);
}

void EndToEndTest::damagedPictureKeepsThePreviousOne_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("shown");
  QByteArray garbage("BM");
  for (int i = 0; i < 60; ++i) garbage.append(static_cast<char>(0xA5 ^ (i * 37)));
  QTest::newRow("garbage header") << garbage << "Bitmap image is not valid.";
  QTest::newRow("cut short") << QByteArray("BM\x10\x00\x00", 5) << "Stream read error.";
}

void EndToEndTest::damagedPictureKeepsThePreviousOne() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, shown);
  ui::TForm1& f = Form();
  LoadPicture(Form(), WritePicture(dir_.filePath("wave.bmp"), WavePage()));
  Click(f.Image1, {224, 60}, Qt::RightButton);
  ClickButton(f.Button2);
  Click(f.Image1, {20, 30});
  Click(f.Image1, {300, 40});
  Click(f.Image1, {40, 250}, Qt::LeftButton, Qt::ShiftModifier);
  const Snapshot before(f);
  QVERIFY(ShownPixelOf(*f.Image1, qRgb(0, 0x80, 0)).has_value());  // a green border is shown

  const QString damaged = WriteBytes("damaged.bmp", bytes);
  QVERIFY(!damaged.isEmpty());
  ModalAnswerer answerer;
  LoadPicture(Form(), damaged, answerer);
  QCOMPARE(answerer.boxes.size(), std::size_t{1});
  QCOMPARE(answerer.boxes[0].text, shown);
  QCOMPARE(answerer.boxes[0].title, QStringLiteral("Kelvara 1.1"));
  QCOMPARE(answerer.boxes[0].icon, QMessageBox::Critical);
  ExpectUnchanged(f, before);

  // The workspace goes on from where it was: the next point continues the top border.
  Click(f.Image1, {446, 50});
  QCOMPARE(Work().State().TopLastX, Work().PicturePoint(446, 50)->x);
}

void EndToEndTest::loadOfAPipeOrDeviceNeverWaits_data() {
  // A FIFO with no writer and an endless device are refused at once; /proc/kmsg claims length 0
  // and then streams the kernel's log: only its first byte is read, without waiting for one, to
  // find that it is not the empty file it claims to be. A load that waited on any of them would
  // hang this test.
  QTest::addColumn<QString>("path");
  QTest::newRow("FIFO") << "fifo";
  QTest::newRow("/dev/zero") << "/dev/zero";
  QTest::newRow("/proc/kmsg") << "/proc/kmsg";
}

void EndToEndTest::loadOfAPipeOrDeviceNeverWaits() {
  QFETCH(QString, path);
  if (path == QLatin1String("fifo")) {
    path = dir_.filePath("pipe.bmp");
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  }
  ui::TForm1& f = Form();
  LoadPicture(Form(), WritePicture(dir_.filePath("wave.bmp"), WavePage()));
  const Snapshot before(f);
  ModalAnswerer answerer;
  LoadPicture(Form(), path, answerer);
  QCOMPARE(answerer.boxes.size(), std::size_t{1});
  const QString cannotOpen = QStringLiteral("Cannot open file %1.").arg(path);
  if (path == QLatin1String("/proc/kmsg")) {
    // Opened where the kernel lets us: a byte of the log, or none yet (the read does not wait).
    const QString& text = answerer.boxes[0].text;
    QVERIFY2(text == cannotOpen || text == QLatin1String("Bitmap image is not valid.") ||
                 text == QLatin1String("Stream read error."),
             qPrintable(text));
  } else {
    QCOMPARE(answerer.boxes[0].text, cannotOpen);
  }
  QCOMPARE(answerer.boxes[0].icon, QMessageBox::Critical);
  ExpectUnchanged(f, before);
}

void EndToEndTest::unwritablePageKeepsThePageNumber_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<QString>("shown");
  QTest::newRow("no such folder") << "missing/page.ddp"
                                  << "Cannot create file %1: No such file or directory.";
  // A regular file that may not grow past its first line.
  QTest::newRow("full disk") << "full.ddp"
                             << "Cannot write file %1: File too large.";
  // The save dialog adds its default extension to a name without one, so a device is reached
  // through a link that has one.
  QTest::newRow("link to a device") << "device.ddp"
                                    << "Cannot create file %1: not a regular file.";
  // No process reads it: opening it to write would wait for ever.
  QTest::newRow("FIFO") << "fifo.ddp"
                        << "Cannot create file %1: not a regular file.";
}

void EndToEndTest::unwritablePageKeepsThePageNumber() {
  QFETCH(QString, target);
  QFETCH(QString, shown);
  const QString path = dir_.filePath(target);
  if (target == QLatin1String("device.ddp")) QVERIFY(QFile::link("/dev/null", path));
  if (target == QLatin1String("fifo.ddp"))
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  std::optional<testsupport::FileSizeLimit> fullDisk;
  ui::TForm1& f = Form();
  LoadPicture(Form(), WritePicture(dir_.filePath("wave.bmp"), WavePage()));
  Type(f.Edit1, "7");

  {
    ModalAnswerer answerer;
    answerer.fileAnswers = {path};
    if (target == QLatin1String("full.ddp")) fullDisk.emplace(4);
    ClickButton(f.Button4);
    fullDisk.reset();
    QCOMPARE(answerer.fileDialogs.size(), std::size_t{1});
    QCOMPARE(answerer.fileDialogs[0].typedName, QStringLiteral("Page7"));
    QCOMPARE(answerer.boxes.size(), std::size_t{1});
    QCOMPARE(answerer.boxes[0].text, shown.arg(path));
    QCOMPARE(answerer.boxes[0].icon, QMessageBox::Critical);
  }
  if (target == QLatin1String("full.ddp")) QCOMPARE(FileBytes(path), std::string("7 \r\n"));
  ActivateWindow(Form());
  QCOMPARE(f.Edit1->text(), QStringLiteral("7"));

  // The same page can then be saved where it can be written.
  ModalAnswerer answerer;
  answerer.fileAnswers = {dir_.filePath("page.ddp")};
  ClickButton(f.Button4);
  QCOMPARE(answerer.fileDialogs.at(0).typedName, QStringLiteral("Page7"));
  QVERIFY(answerer.boxes.empty());
  QCOMPARE(FileBytes(dir_.filePath("page.ddp")).at(0), '7');
  QCOMPARE(f.Edit1->text(), QStringLiteral("8"));
}

void EndToEndTest::scanSaysWhatIsMissing() {
  ui::TForm1& f = Form();
  // Each step brings the scan one precondition further; the last one lets it run.
  const auto scanShows = [&](const char* text) {
    ModalAnswerer answerer;
    ClickButton(f.Button3);
    if (text == nullptr) {
      QVERIFY(answerer.boxes.empty());
      return;
    }
    QCOMPARE(answerer.boxes.size(), std::size_t{1});
    QCOMPARE(answerer.boxes[0].text, QString::fromLatin1(text));
    QCOMPARE(answerer.boxes[0].title, QStringLiteral("Kelvara 1.1"));
    QCOMPARE(answerer.boxes[0].icon, QMessageBox::NoIcon);
    QVERIFY(answerer.boxes[0].okIsTheButton);
    QVERIFY(!f.Label3->isVisible());
    ActivateWindow(Form());
    QCOMPARE(f.cursor().shape(), Qt::ArrowCursor);
  };
  QCOMPARE(QString(kNoBackground).count('\n'), 2);  // real line breaks, not a backslash and n

  scanShows(kNotMapped);
  LoadPicture(Form(), WritePicture(dir_.filePath("wave.bmp"), WavePage()));
  scanShows(kNotMapped);
  ClickButton(f.Button2);
  Click(f.Image1, {20, 30});
  scanShows(kNotMapped);  // the bottom border is still missing
  Click(f.Image1, {20, 250}, Qt::LeftButton, Qt::ShiftModifier);
  scanShows(kNoColours);
  Click(f.Image1, {224, 61}, Qt::RightButton);
  const std::optional<QPoint> line = ShownPixelOf(*f.Image2, qRgb(0, 0, 0));
  const std::optional<QPoint> paper = ShownPixelOf(*f.Image2, qRgb(255, 255, 255));
  QVERIFY(line && paper);
  Click(f.Image2, *line);
  scanShows(kNoBackground);
  Click(f.Image2, *paper, Qt::RightButton);
  scanShows(nullptr);
  QVERIFY(f.Label3->isVisible());
}

void EndToEndTest::clicksInTheViewAddedByEnlargingTheWindow() {
  ui::TForm1& f = Form();
  // Cream paper, so that the frame's white off the picture stands out, with a black line in
  // rows 100 to 102.
  constexpr gfx::Colour kCream = gfx::MakeColour(255, 255, 192);
  gfx::Bitmap page(300, 200, kCream);
  for (int x = 0; x < 300; ++x)
    for (int y = 100; y < 103; ++y) page.SetPixel(x, y, gfx::clBlack);
  LoadPicture(Form(), WritePicture(dir_.filePath("line.bmp"), page));

  f.resize(f.size() + QSize(200, 150));
  QTRY_COMPARE(f.Image1->size(), QSize(647, 584));
  QCOMPARE(f.Image1->ViewImage().size(), QSize(647, 584));
  QCOMPARE(Work().State().ViewWidth, 447);
  f.TrackBar1->setValue(80);  // an 80-pixel square

  // A square straddling the right edge: columns 260 to 339, rows 50 to 129. The frame shows the
  // picture in its left half and white in its right half.
  Click(f.Image1, {388, 109}, Qt::RightButton);
  QCOMPARE(Work().State().PointerPos, (gfx::Point{260, 50}));
  const QImage& frame = f.Image2->ViewImage();
  QCOMPARE(frame.pixel(10, 10), qRgb(255, 255, 192));
  QCOMPARE(frame.pixel(10, 82), qRgb(0, 0, 0));
  QCOMPARE(frame.pixel(120, 10), qRgb(255, 255, 255));
  QCOMPARE(frame.pixel(120, 82), qRgb(255, 255, 255));
  Click(f.Image2, {10, 82});
  Click(f.Image2, {10, 10}, Qt::RightButton);
  QCOMPARE(Work().State().Threshold, 5 * (255 * 255 + 255 * 255 + 192 * 192) / 10);

  // In the added part: the square lies wholly beyond the picture and the frame is white.
  Click(f.Image1, {600, 500}, Qt::RightButton);
  QCOMPARE(Work().State().PointerPos, (gfx::Point{600 * 300 / 447, 500 * 200 / 434}));
  QVERIFY(Work().State().PointerPos.x >= Work().State().PicWidth &&
          Work().State().PointerPos.y >= Work().State().PicHeight);
  const QImage white = [] {
    QImage image(128, 128, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    return image;
  }();
  QCOMPARE(f.Image2->ViewImage(), white);

  // Border points in the added part keep their full column and row; the arrays keep theirs.
  ClickButton(f.Button2);
  Click(f.Image1, {20, 60});
  Click(f.Image1, {600, 70});
  Click(f.Image1, {20, 300}, Qt::LeftButton, Qt::ShiftModifier);
  Click(f.Image1, {620, 560}, Qt::LeftButton, Qt::ShiftModifier);
  const workspace::WorkspaceState& w = Work().State();
  QCOMPARE(w.TopLastX, 600 * 300 / 447);
  QCOMPARE(w.BottomLastX, 620 * 300 / 447);
  QCOMPARE(w.BottomLastY, 560 * 200 / 434);
  QCOMPARE(w.TopBorder.size(), std::size_t{300});
  QCOMPARE(w.BottomBorder.size(), std::size_t{300});
  const auto row = [](int lastX, int lastY, int x, int y, int i) {
    return lastY + ((i - lastX) * (y - lastY)) / (x - lastX);
  };
  QCOMPARE(w.TopBorder[299], row(20 * 300 / 447, 60 * 200 / 434, 402, 32, 299));
  QCOMPARE(w.BottomBorder[299], row(20 * 300 / 447, 300 * 200 / 434, 416, 258, 299));

  ModalAnswerer answerer;
  ClickButton(f.Button3);
  QVERIFY(answerer.boxes.empty());
  QVERIFY(f.Label3->isVisible());
  const float lineHeight = static_cast<float>((0.5L + 0.495L + 0.49L) / 3);
  QVERIFY(std::fabs(w.Values[150] - lineHeight) < 1e-5f);
}

void EndToEndTest::zoomedUseSavesThePageOfTheSamePicturePoints() {
  // The typical use again, zoomed in to 2 x in a window enlarged after the load, each click on
  // the picture pixel the stretched view's click maps to: the page file is the headless
  // workspace's for the stretched view's clicks, byte for byte.
  ui::TForm1& f = Form();
  const QString picture = WritePicture(dir_.filePath("wave.bmp"), WavePage());
  LoadPicture(Form(), picture);
  const auto pictureOf = [](int X, int Y) {
    return gfx::Point{X * kWaveWidth / 447, Y * kWaveHeight / 434};
  };
  // From the stretched view's scale (0.75) Zoom In goes to 1, then Ctrl+= to 2.
  f.ZoomIn1->trigger();
  QCOMPARE(f.Image1->Zoom(), 1.0);
  QTest::keyClick(&f, Qt::Key_Equal, Qt::ControlModifier);
  QCOMPARE(f.Image1->Zoom(), 2.0);
  f.resize(f.size() + QSize(90, 40));
  QTRY_COMPARE(f.Image1->size(), QSize(447 + 90, 434 + 40));
  const workspace::WorkspaceState loaded = Work().State();

  const int crest = WaveRow(300) - 4;
  const QPoint pointer(224, (crest * 434 + 399) / 400);
  std::optional<QPoint> at = PointShowingPixel(*f.Image1, pictureOf(pointer.x(), pointer.y()));
  QVERIFY(at);
  Click(f.Image1, *at, Qt::RightButton);
  QCOMPARE(Work().State().PointerPos, (gfx::Point{300, crest}));
  // The outline of the square Erase would paint (10 x 10 at the track bar's 5).
  QCOMPARE(f.Image1->PointerSquare(), (gfx::Rect{300, crest, 310, crest + 10}));
  // It follows the track bar as it moves, before any click reads it.
  f.TrackBar1->setValue(20);
  QCOMPARE(f.Image1->PointerSquare(), (gfx::Rect{300, crest, 340, crest + 40}));
  f.TrackBar1->setValue(5);

  uitest::TypeThresholdFactor(Form(), "3");
  const std::optional<QPoint> line = ShownPixelOf(*f.Image2, qRgb(0, 0, 0));
  const std::optional<QPoint> paper = ShownPixelOf(*f.Image2, qRgb(255, 255, 255));
  QVERIFY(line && paper);
  Click(f.Image2, *line, Qt::LeftButton);
  Click(f.Image2, *paper, Qt::RightButton);

  ClickButton(f.Button2);
  for (const ViewPoint& p : kBorderPoints) {
    at = PointShowingPixel(*f.Image1, pictureOf(p.X, p.Y));
    QVERIFY(at);
    Click(f.Image1, *at, Qt::LeftButton, p.shift ? Qt::ShiftModifier : Qt::NoModifier);
  }
  QCOMPARE(Work().State().TopLastX, pictureOf(446, 30).x);
  // A click in the margin beside the picture, shown whole at 1/2, does nothing.
  f.ZoomOut1->trigger();
  f.ZoomOut1->trigger();
  QCOMPARE(f.Image1->Zoom(), 0.5);
  {
    const Snapshot before(f);
    Click(f.Image1, {f.Image1->width() - 5, 10}, Qt::LeftButton);
    Click(f.Image1, {f.Image1->width() - 5, 10}, Qt::RightButton);
    ExpectUnchanged(f, before);
  }
  {
    ModalAnswerer answerer;
    ClickButton(f.Button3);
    QVERIFY(answerer.boxes.empty());
  }
  // Switching modes changes nothing of the workspace.
  {
    const Snapshot before(f);
    for (QAction* mode : {f.Fit1, f.ActualSize1, f.ZoomIn1, f.Stretch1, f.ZoomOut1})
      mode->trigger();
    ExpectUnchanged(f, before);
  }
  QCOMPARE(Work().State().ViewWidth, loaded.ViewWidth);
  QCOMPARE(Work().State().ViewWidth, 447);

  const QString saved = dir_.filePath("zoomed.ddp");
  {
    ModalAnswerer answerer;
    answerer.fileAnswers = {saved};
    ClickButton(f.Button4);
    QCOMPARE(answerer.fileDialogs.size(), std::size_t{1});
  }

  // The stretched view's clicks on a headless workspace.
  ExpectTheHeadlessClicksSaveTheSame(picture, pointer, *line, *paper, saved);
}

QTEST_MAIN(EndToEndTest)
#include "end_to_end_test.moc"
