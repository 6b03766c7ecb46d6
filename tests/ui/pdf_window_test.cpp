// PDF import in the real window under the offscreen platform, through the real render helper:
// the page dialog's pages, thumbnails and resolution, a dialog that answers while page 1's
// thumbnail never comes and leaves no helper behind, a refused resolution, the password asked
// again after a wrong one, Cancel in the password box and in the progress dialog, the error box
// of every way the helper or the document can fail, and the whole use from a PDF page to a saved
// page file, which must equal the headless workspace's for the same clicks.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modal_answerer.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/child_processes.h"
#include "tests/support/fake_window_port.h"
#include "tests/support/pdf_writer.h"
#include "tests/support/test_files.h"
#include "tests/support/test_limits.h"
#include "ui/Un1Kelvara.h"
#include "ui/page_dialog.h"
#include "ui/picture_view.h"
#include "ui/up_down.h"
#include "window_driver.h"
#include "window_snapshot.h"

namespace {

using testsupport::PdfPage;
using uitest::ActivateWindow;
using uitest::Click;
using uitest::ClickButton;
using uitest::ExpectUnchanged;
using uitest::FileBytes;
using uitest::LoadPicture;
using uitest::LocalName;
using uitest::ModalAnswerer;
using uitest::ShownPixelOf;
using uitest::Snapshot;
using uitest::WritePicture;

// Two pages of 200 x 100 points; the second has a black line 4 points wide rising from a
// quarter of its height at the left edge to three quarters at the right edge.
const std::vector<PdfPage> kPages = {
    PdfPage{200, 100, {}, 0, ""},
    PdfPage{200, 100, {}, 0, "0 0 0 RG 4 w 0 25 m 200 75 l S"},
};
// Where the line runs at picture column x of page 2 rendered at 144 dpi (400 x 200 pixels), as
// a sample value: 1 at the top edge, 0 at the bottom edge.
double LineValueAt(int x) { return (25.0 + x / 8.0) / 100.0; }

// Whether the window system has made `dialog` the active window, which a busy machine may take a
// while to do after showing it. Until then an Esc sent to the dialog is taken by the shortcut of
// the window still active (the main window's own Esc), and the dialog never sees it.
bool ActiveYet(const QDialog& dialog) { return QApplication::activeWindow() == &dialog; }

// What the page dialog showed when it came up.
struct SeenPageDialog {
  int pageMax = 0, resolution = 0, resolutionMin = 0, resolutionMax = 0;
  QString size, secondRow;
  QImage secondThumbnail;
};

// Answers the page dialog with `page` (1-based) at `dpi`, recording what it showed first; false
// when `dialog` is no page dialog.
bool AnswerPageDialog(QDialog& dialog, int page, int dpi, SeenPageDialog* seen = nullptr) {
  auto* pageNumber = dialog.findChild<QSpinBox*>(QStringLiteral("pageNumber"));
  auto* resolution = dialog.findChild<QSpinBox*>(QStringLiteral("resolution"));
  if (pageNumber == nullptr || resolution == nullptr) return false;
  if (seen != nullptr) {
    seen->pageMax = pageNumber->maximum();
    seen->resolution = resolution->value();
    seen->resolutionMin = resolution->minimum();
    seen->resolutionMax = resolution->maximum();
    seen->size = dialog.findChild<QLabel*>(QStringLiteral("pictureSize"))->text();
  }
  pageNumber->setValue(page);
  resolution->setValue(dpi);
  QTest::keyClick(&dialog, Qt::Key_Return);
  return true;
}

}  // namespace

class PdfWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void thePageDialogShowsThePagesAndLoadsTheChosenOne();
  void thePageDialogAnswersWhilePageOnesThumbnailNeverComes();
  void aRefusedResolutionCannotBeConfirmed();
  void aWrongPasswordAsksAgainAndCancelChangesNothing();
  void cancelInTheProgressDialogChangesNothing_data();
  void cancelInTheProgressDialogChangesNothing();
  void everyFailureShowsItsErrorBoxAndChangesNothing_data();
  void everyFailureShowsItsErrorBoxAndChangesNothing();
  void aPdfPageToASavedPageFile();

 private:
  ui::TForm1& Form() { return *form_; }
  workspace::Workspace& Work() { return form_->Work(); }
  // `renderLimit` bounds the render; opening and thumbnails get a limit no busy machine's start
  // of the helper comes near, so that a crash is never taken for a timeout.
  void UseHelper(std::vector<std::string> arguments,
                 std::chrono::seconds renderLimit = testsupport::kBeyondAnyStall,
                 std::uint64_t pixelLimit = loader::kDefaultPixelLimit) {
    loader::LoadLimits limits;
    limits.pdf = testsupport::UnhurriedRenderOptions(KELVARA_HELPER_PATH, std::move(arguments));
    limits.pdf.renderLimit = renderLimit;
    // The page dialog's thumbnails come however slowly the helper starts.
    limits.pdfThumbnailBound = std::chrono::minutes(10);
    limits.pixelLimit = pixelLimit;
    Work().SetLoadLimits(limits);
  }
  QString Pdf() {
    return QString::fromStdString(
        testsupport::WritePdf(LocalName(dir_.filePath("two.pdf")), kPages));
  }
  QString Locked() {
    const QString locked = dir_.filePath("locked.pdf");
    const std::string command =
        "qpdf --encrypt pw pw-owner 256 -- '" + LocalName(Pdf()) + "' '" + LocalName(locked) + "'";
    return std::system(command.c_str()) == 0 ? locked : QString();
  }
  // A yellow picture loaded first, so that a failed PDF load has something to keep.
  void LoadFirstPicture() {
    LoadPicture(Form(),
                WritePicture(dir_.filePath("first.bmp"), gfx::Bitmap(30, 20, gfx::clYellow)));
    QCOMPARE(Work().State().PicWidth, 30);
  }

  std::unique_ptr<ui::TForm1> form_;
  QTemporaryDir dir_;
};

void PdfWindowTest::init() {
  QVERIFY(dir_.isValid());
  form_ = uitest::ActiveWindow();
  QVERIFY(form_);
  UseHelper({});
}

void PdfWindowTest::cleanup() { form_.reset(); }

void PdfWindowTest::thePageDialogShowsThePagesAndLoadsTheChosenOne() {
  Form().UpDown1->SetPosition(4);
  ModalAnswerer answerer;
  answerer.fileAnswers = {Pdf()};
  SeenPageDialog seen;
  answerer.onOtherDialog = [&](QDialog& d) {
    auto* dialog = qobject_cast<ui::PageDialog*>(&d);
    if (dialog == nullptr) return false;
    // The helper's thumbnail of page 2 comes in while the dialog is up; it is answered once it
    // has, however long that takes (a thumbnail that never comes fails at the test's timeout).
    const QModelIndex second = dialog->Pages()->index(1);
    seen.secondRow = second.data(Qt::DisplayRole).toString();
    const QPixmap thumbnail = qvariant_cast<QPixmap>(second.data(Qt::DecorationRole));
    if (thumbnail.height() == ui::PageDialog::kThumbnailSide) {
      return true;  // still the blank placeholder
    }
    seen.secondThumbnail = thumbnail.toImage();
    return AnswerPageDialog(d, 2, 144, &seen);
  };
  ClickButton(Form().Button1);
  QVERIFY(answerer.boxes.empty());
  QCOMPARE(seen.pageMax, 2);
  QCOMPARE(seen.resolution, 300);
  QCOMPARE(seen.resolutionMin, 72);
  QCOMPARE(seen.resolutionMax, 1200);
  QCOMPARE(seen.size, QStringLiteral("834 \u00D7 417 pixels"));
  QCOMPARE(seen.secondRow, QStringLiteral("Page 2\n834 \u00D7 417 pixels"));

  // The thumbnail (96 x 48) shows the rising line: dark low at the left, high at the right.
  const QImage& small = seen.secondThumbnail;
  QCOMPARE(small.size(), QSize(96, 48));
  auto darkestRow = [&small](int x) {
    int row = 0;
    for (int y = 1; y < small.height(); ++y)
      if (qGray(small.pixel(x, y)) < qGray(small.pixel(x, row))) row = y;
    return row;
  };
  QVERIFY(qGray(small.pixel(8, darkestRow(8))) < 128);
  QVERIFY(std::abs(darkestRow(8) - 35) <= 2);   // 48 x (1 - 0.27)
  QVERIFY(std::abs(darkestRow(88) - 12) <= 2);  // 48 x (1 - 0.73)

  QCOMPARE(Work().State().PicWidth, 400);
  QCOMPARE(Work().State().PicHeight, 200);
  QVERIFY(gfx::RedOf(Work().State().SrcBitmap.Pixel(200, 100)) < 64);  // page 2's line
  QCOMPARE(Form().UpDown1->Position(), 4);  // the page counter is not the document's page
}

void PdfWindowTest::thePageDialogAnswersWhilePageOnesThumbnailNeverComes() {
  // The helper never answers for page 1's thumbnail; only its end stops it.
  UseHelper({"--test-fault=hang@thumbnail1"});
  ModalAnswerer answerer;
  answerer.fileAnswers = {Pdf()};
  bool answered = false;
  answerer.onOtherDialog = [&](QDialog& d) {
    auto* dialog = qobject_cast<ui::PageDialog*>(&d);
    if (dialog == nullptr) return false;
    // Answered at once, whatever page 1's thumbnail is doing.
    QTest::keyClick(dialog->List(), Qt::Key_Down);
    answered = dialog->SelectedPage() == 1;
    dialog->findChild<QSpinBox*>(QStringLiteral("resolution"))->setValue(144);
    QTest::keyClick(dialog->List(), Qt::Key_Return);
    return true;
  };
  ClickButton(Form().Button1);
  QVERIFY(answerer.boxes.empty());
  QVERIFY(answered);
  QCOMPARE(Work().State().PicWidth, 400);
  // Neither the helper that hung over page 1 nor any other is left.
  QCOMPARE(testsupport::RunningChildProcesses(), 0);
}

void PdfWindowTest::aRefusedResolutionCannotBeConfirmed() {
  UseHelper({}, testsupport::kBeyondAnyStall, 200 * 100);
  ModalAnswerer answerer;
  answerer.fileAnswers = {Pdf()};
  QString refusal;
  bool closedAtRefusal = true, okAtRefusal = true, okAtFit = false;
  answerer.onOtherDialog = [&](QDialog& d) {
    auto* resolution = d.findChild<QSpinBox*>(QStringLiteral("resolution"));
    auto* buttons = d.findChild<QDialogButtonBox*>();
    if (resolution == nullptr || buttons == nullptr) return false;
    if (!ActiveYet(d)) return true;       // asked again at the next poll
    QTest::keyClick(&d, Qt::Key_Return);  // 300 dpi: 834 x 417 pixels is past the limit
    closedAtRefusal = !d.isVisible();
    okAtRefusal = buttons->button(QDialogButtonBox::Ok)->isEnabled();
    refusal = d.findChild<QLabel*>(QStringLiteral("refusal"))->text();
    resolution->setValue(72);
    okAtFit = buttons->button(QDialogButtonBox::Ok)->isEnabled();
    QTest::keyClick(&d, Qt::Key_Escape);
    return true;
  };
  ClickButton(Form().Button1);
  QVERIFY(!closedAtRefusal);
  QVERIFY(!okAtRefusal);
  QCOMPARE(refusal, QStringLiteral("The picture would have more than 20000 pixels."));
  QVERIFY(okAtFit);
  QVERIFY(!Work().State().PictureLoaded);  // Esc loaded nothing
  QVERIFY(answerer.boxes.empty());
}

void PdfWindowTest::aWrongPasswordAsksAgainAndCancelChangesNothing() {
  const QString locked = Locked();
  QVERIFY(!locked.isEmpty());
  LoadFirstPicture();
  const Snapshot before(Form());
  {
    // Cancel at the first question: no page dialog, nothing changes.
    ModalAnswerer answerer;
    answerer.fileAnswers = {locked};
    int pageDialogs = 0;
    answerer.onOtherDialog = [&](QDialog& d) {
      if (qobject_cast<ui::PageDialog*>(&d) != nullptr) ++pageDialogs;
      return false;  // rejected, as Cancel or Esc does
    };
    ClickButton(Form().Button1);
    QCOMPARE(answerer.otherModals, 1);
    QCOMPARE(pageDialogs, 0);
    QVERIFY(answerer.boxes.empty());
    ExpectUnchanged(Form(), before);
  }
  ActivateWindow(Form());

  ModalAnswerer answerer;
  answerer.fileAnswers = {locked};
  QStringList asked;
  bool hidden = true;
  answerer.onOtherDialog = [&](QDialog& d) {
    if (auto* box = qobject_cast<QInputDialog*>(&d)) {
      asked << box->labelText();
      hidden = hidden && box->textEchoMode() == QLineEdit::Password;
      box->setTextValue(asked.size() == 1 ? QStringLiteral("wrong") : QStringLiteral("pw"));
      box->accept();
      return true;
    }
    return AnswerPageDialog(d, 1, 72);
  };
  ClickButton(Form().Button1);
  QCOMPARE(asked.size(), 2);
  QVERIFY(asked[1] != asked[0]);  // the second question says the first answer was wrong
  QVERIFY(hidden);
  QCOMPARE(Work().State().PicWidth, 200);
  QVERIFY(answerer.boxes.empty());
}

void PdfWindowTest::cancelInTheProgressDialogChangesNothing_data() {
  QTest::addColumn<bool>("byKey");
  QTest::newRow("Cancel button") << false;
  QTest::newRow("Esc") << true;
}

void PdfWindowTest::cancelInTheProgressDialogChangesNothing() {
  QFETCH(bool, byKey);
  LoadFirstPicture();
  const Snapshot before(Form());
  // The helper hangs and its limit is far off: only the cancel can end the load.
  UseHelper({"--test-fault=hang@render"});
  ModalAnswerer answerer;
  answerer.fileAnswers = {Pdf()};
  bool progressShown = false;
  answerer.onOtherDialog = [&](QDialog& d) {
    if (auto* progress = qobject_cast<QProgressDialog*>(&d)) {
      if (progressShown) return true;  // answered already; the wait has yet to end
      if (!ActiveYet(*progress)) return true;
      progressShown = true;
      if (byKey) {
        QTest::keyClick(progress, Qt::Key_Escape);
      } else if (auto* cancel = progress->findChild<QPushButton*>()) {
        QTest::mouseClick(cancel, Qt::LeftButton);
      }
      return true;
    }
    return AnswerPageDialog(d, 1, 72);
  };
  ClickButton(Form().Button1);
  QVERIFY(progressShown);
  QVERIFY(answerer.boxes.empty());
  ExpectUnchanged(Form(), before);
}

void PdfWindowTest::everyFailureShowsItsErrorBoxAndChangesNothing_data() {
  QTest::addColumn<QString>("fault");  // the helper's test switch; empty: none
  QTest::addColumn<QString>("text");   // the error box's text, or its start when it ends in ": "
  const QString stopped =
      QStringLiteral("PDF page could not be rendered: the renderer stopped unexpectedly.");
  QTest::newRow("crash while opening") << "crash@open" << stopped;
  QTest::newRow("crash while rendering") << "crash@render" << stopped;
  QTest::newRow("killed while rendering") << "kill@render" << stopped;
  QTest::newRow("exit while rendering") << "exit@render" << stopped;
  QTest::newRow("oversized message") << "oversize@render" << stopped;
  QTest::newRow("hang") << "hang@render"
                        << "PDF page could not be rendered: it took longer than 1 seconds.";
  QTest::newRow("unbounded allocation")
      << "allocate@render"
      << "PDF page could not be rendered: it needed more memory than allowed.";
  QTest::newRow("damaged document") << ""
                                    << "PDF document is not valid: ";
}

void PdfWindowTest::everyFailureShowsItsErrorBoxAndChangesNothing() {
  QFETCH(QString, fault);
  QFETCH(QString, text);
#ifdef KELVARA_NO_MEMORY_LIMIT
  if (fault.startsWith(QStringLiteral("allocate"))) QSKIP("no address space limit here");
#endif
  LoadFirstPicture();
  const Snapshot before(Form());
  QString path = Pdf();
  if (fault.isEmpty()) {
    path = dir_.filePath("junk.pdf");
    testsupport::WriteFileBytes(LocalName(path), {'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n', 'j',
                                                  'u', 'n', 'k', '\n', 'x', 'x'});
  }
  UseHelper(fault.isEmpty() ? std::vector<std::string>{}
                            : std::vector<std::string>{"--test-fault=" + fault.toStdString()},
            // Only the hang waits out its limit; the other faults end the helper by themselves.
            fault.startsWith(QStringLiteral("hang")) ? testsupport::kShortLimit
                                                     : testsupport::kBeyondAnyStall);
  ModalAnswerer answerer;
  answerer.fileAnswers = {path};
  answerer.onOtherDialog = [&](QDialog& d) {
    if (qobject_cast<QProgressDialog*>(&d) != nullptr) return true;  // left to run out
    return AnswerPageDialog(d, 1, 72);
  };
  ClickButton(Form().Button1);
  QTRY_COMPARE(answerer.boxes.size(), std::size_t{1});
  const QString shown = answerer.boxes[0].text;
  if (text.endsWith(QStringLiteral(": "))) {
    QVERIFY2(shown.startsWith(text) && shown.size() > text.size() + 1 &&
                 shown.endsWith(QLatin1Char('.')),
             qPrintable(shown));
  } else {
    QCOMPARE(shown, text);
  }
  ExpectUnchanged(Form(), before);
}

void PdfWindowTest::aPdfPageToASavedPageFile() {
  ui::TForm1& f = Form();
  const QString pdf = Pdf();
  {
    ModalAnswerer answerer;
    answerer.fileAnswers = {pdf};
    answerer.onOtherDialog = [&](QDialog& d) { return AnswerPageDialog(d, 2, 144); };
    ClickButton(f.Button1);
    QVERIFY(answerer.boxes.empty());
  }
  ActivateWindow(Form());
  QCOMPARE(Work().State().PicWidth, 400);
  QCOMPARE(Work().State().PicHeight, 200);
  // The pointer square (5 x 5) on the line's upper edge: view (224, 206) is picture (200, 94).
  const QPoint pointer(224, 206);
  Click(f.Image1, pointer, Qt::RightButton);
  const std::optional<QPoint> line = ShownPixelOf(*f.Image2, qRgb(0, 0, 0));
  const std::optional<QPoint> paper = ShownPixelOf(*f.Image2, qRgb(255, 255, 255));
  QVERIFY(line && paper);
  Click(f.Image2, *line, Qt::LeftButton);
  Click(f.Image2, *paper, Qt::RightButton);
  ClickButton(f.Button2);
  // The band from row 30 to row 170 of the picture, across its width.
  const QPoint borders[] = {{0, 66}, {446, 66}, {0, 369}, {446, 369}};
  for (int i = 0; i < 4; ++i) {
    Click(f.Image1, borders[i], Qt::LeftButton, i >= 2 ? Qt::ShiftModifier : Qt::NoModifier);
  }
  {
    ModalAnswerer answerer;
    ClickButton(f.Button3);
    QVERIFY(answerer.boxes.empty());
  }
  const QString saved = dir_.filePath("window.ddp");
  {
    ModalAnswerer answerer;
    answerer.fileAnswers = {saved};
    ClickButton(f.Button4);
    QVERIFY(answerer.boxes.empty());
  }

  // The curve was found where it was drawn.
  for (int x : {40, 120, 200, 280, 360}) {
    QVERIFY2(std::fabs(Work().State().Values[static_cast<std::size_t>(x)] - LineValueAt(x)) < 0.02,
             qPrintable(QStringLiteral("column %1: %2").arg(x).arg(Work().State().Values[x])));
  }

  // The same clicks, in the same view coordinates, on a headless workspace.
  testsupport::FakeWindowPort port;
  port.image1Client = {447, 434};
  port.upDown2 = f.UpDown2->Position();
  const std::string headless = LocalName(dir_.filePath("headless.ddp"));
  port.openAnswers = {LocalName(pdf)};
  port.pdfPageAnswers = {loader::PdfPageChoice{1, 144}};
  port.saveAnswers = {headless};
  workspace::Workspace ws(port);
  loader::LoadLimits limits;
  limits.pdf.helperPath = KELVARA_HELPER_PATH;
  ws.SetLoadLimits(limits);
  ws.N2Click();
  ws.Image1MouseUp(workspace::MouseButton::Right, {}, pointer.x(), pointer.y());
  ws.Image2MouseUp(workspace::MouseButton::Left, {}, line->x(), line->y());
  ws.Image2MouseUp(workspace::MouseButton::Right, {}, paper->x(), paper->y());
  ws.Grid1Click();
  for (int i = 0; i < 4; ++i) {
    ws.Image1MouseDown(workspace::MouseButton::Left, workspace::ShiftState{i >= 2, false, false},
                       borders[i].x(), borders[i].y());
  }
  ws.Scan1Click();
  ws.Save1Click();
  QVERIFY(port.messages.empty());

  const std::string written = FileBytes(saved);
  QVERIFY(written.size() > 400 * 3);
  QCOMPARE(written, FileBytes(QString::fromStdString(headless)));
}

QTEST_MAIN(PdfWindowTest)
#include "pdf_window_test.moc"
