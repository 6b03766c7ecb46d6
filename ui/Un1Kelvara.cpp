// The main window: its controls and their settings, the menu, the routing of every entry point
// to its handler, and the handlers themselves.
#include "ui/Un1Kelvara.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <iterator>
#include <utility>

#include "ui/anchor_layout.h"
#include "ui/axes_window.h"
#include "ui/control_colours.h"
#include "ui/guarded_call.h"
#include "ui/menu_keys.h"
#include "ui/message_boxes.h"
#include "ui/mouse_router.h"
#include "ui/pick_ending_clicks.h"
#include "ui/picture_view.h"
#include "ui/recent_menu.h"
#include "ui/stored_settings.h"
#include "ui/up_down.h"
#include "ui/window_cursor.h"
#include "ui/window_icon.h"

namespace ui {

TForm1* Form1 = nullptr;

namespace {

constexpr QSize kClientSize(workspace::kDesignedClientSize.width,
                            workspace::kDesignedClientSize.height);
constexpr QPoint kWindowPosition(98, 104);
constexpr Anchors kAllSides = kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom;
constexpr Anchors kTopRight = kAnchorTop | kAnchorRight;
constexpr Anchors kRightBottom = kAnchorRight | kAnchorBottom;

constexpr char kStepsText[] =
    "1- Load Picture\n2- Line color - left click in pointer\n3- Background color - right ckick "
    "in pointer\n4- New Map\n5- Define top and bottom border:\n -left click in points above  "
    "line,\n  to draw the top border\n -draw bottom border the same way,\n  but holding pressed "
    "-Shift- button\n6- Scan\n7- Save";

constexpr char kAboutText[] =
    "Kelvara version 1.1B\nscientific diagramm scanning module \n(c) 2000 Kelvara\nAuthor: the "
    "Kelvara developers\nSupport: see the README file\nTelephone support: none";

template <typename Control>
Control* Named(Control* control, const char* name) {
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption) {
  auto* label = Named(new QLabel(QString::fromLatin1(caption), parent), name);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption) {
  return Named(new QPushButton(QString::fromLatin1(caption), parent), name);
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const char* text) {
  return Named(new QLineEdit(QString::fromLatin1(text), parent), name);
}

// The look of the labels that report the mapping and the scan.
void MakeStatusLook(QLabel* label) {
  SetBackgroundColour(label, gfx::clGreen);
  SetTextColour(label, gfx::clYellow);
}

// Desktop labels size themselves to their text. The desktop's sans-serif is wider than the
// font the window was laid out for, so a label keeps its designed left edge and height and takes
// the width its text needs where that is more than the designed width; the anchors then move it
// with that width.
QRect FittedToText(const QLabel* label, QRect designed) {
  designed.setWidth(std::max(designed.width(), label->sizeHint().width()));
  return designed;
}

// The two colour swatches share the row from x 484 to 611 (exclusive): the line colour keeps the
// row's left end, the background its right end. Each takes at least its designed width (46 and
// 58) and the width its text needs, as long as the row holds both.
struct SwatchRow {
  QRect line;
  QRect background;
};
SwatchRow FitSwatches(int lineText, int backgroundText) {
  constexpr int kLeft = 484, kRight = 611, kTop = 192, kHeight = 13, kGap = 2;
  constexpr int kRoom = kRight - kLeft - kGap;
  int line = std::max(46, lineText);
  int background = std::max(58, backgroundText);
  if (line + background > kRoom) {
    // The texts share what the row leaves over them, or, wider than the row, split it.
    const int spare = kRoom - lineText - backgroundText;
    line = spare >= 0 ? lineText + spare / 2 : kRoom * lineText / (lineText + backgroundText);
    background = kRoom - line;
  }
  const int backgroundLeft = std::min(552, kRight - background);
  return {{kLeft, kTop, line, kHeight}, {backgroundLeft, kTop, background, kHeight}};
}

// The first local file among the URLs a drop carries, as the path's bytes.
std::optional<std::string> FirstDroppedFile(const QMimeData* data) {
  if (data == nullptr) return std::nullopt;
  const QList<QUrl> urls = data->urls();
  for (const QUrl& url : urls) {
    if (url.isLocalFile()) return QFile::encodeName(url.toLocalFile()).toStdString();
  }
  return std::nullopt;
}

QFont DesktopSansSerif8pt() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  return font;
}

}  // namespace

TForm1::TForm1() : port_(*this) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf8(kApplicationTitle));
  setWindowIcon(KelvaraIcon());
  setFont(DesktopSansSerif8pt());
  // The window's face is fixed, so its text must not take a dark theme's light colour.
  setPalette(LightPaletteWithFace(gfx::clBtnFace));

  BuildControls();
  BuildMenu();
  ConnectEntryPoints();
  SetTabOrderAndCursors();
  AxesWindow1->ShowAxes(workspace_.State().Axes);

  resize(kClientSize.width(), kClientSize.height() + menuBar()->sizeHint().height());
  setMinimumSize(size());
  // Where the window was when the program last closed; as designed on a first start.
  const std::optional<WindowPlacement> stored = StoredPlacement(StoredWindow::Main);
  move(stored ? stored->position : kWindowPosition);
  if (stored) resize(stored->size);
  setAcceptDrops(true);
}

TForm1::~TForm1() {
  // The views show pictures of the workspace, which goes first.
  Image1->SetPicture(nullptr);
  Image2->SetPicture(nullptr);
}

void TForm1::BuildControls() {
  auto* client = Named(new QWidget(this), "client");
  setCentralWidget(client);
  auto* layout = new AnchorLayout(client, kClientSize);

  Image1 = Named(new PictureView(client), "Image1");
  // The Axes window's "Pointer:" line follows the mouse over the picture.
  Image1->setMouseTracking(true);
  layout->Place(Image1,
                {0, 0, workspace::kDesignedViewSize.width, workspace::kDesignedViewSize.height},
                kAllSides);

  TrackBar1 = Named(new QSlider(Qt::Vertical, client), "TrackBar1");
  TrackBar1->setRange(0, workspace::kTrackBarRange);
  TrackBar1->setValue(5);
  TrackBar1->setPageStep(20);
  TrackBar1->setTickInterval(20);
  TrackBar1->setTickPosition(QSlider::TicksRight);
  // Minimum at the top, and the Down key moves the handle down.
  TrackBar1->setInvertedAppearance(true);
  TrackBar1->setInvertedControls(true);
  TrackBar1->setFocusPolicy(Qt::StrongFocus);
  layout->Place(TrackBar1, {452, 0, 25, 441}, kAnchorTop | kAnchorRight | kAnchorBottom);

  GroupBox1 = Named(new QGroupBox(QStringLiteral("Pointer"), client), "GroupBox1");
  layout->Place(GroupBox1, {480, 40, 132, 145}, kTopRight);
  auto* groupLayout = new AnchorLayout(GroupBox1, {132, 145});
  Image2 = Named(new PictureView(GroupBox1), "Image2");
  Image2->setToolTip(QStringLiteral("Poinrer frame"));
  groupLayout->Place(Image2, {2, 15, 128, 128}, 0);

  Button1 = MakeButton(client, "Button1", "Load Picture");
  layout->Place(Button1, {482, 12, 129, 21}, kTopRight);

  Label2 = MakeLabel(client, "Label2", "Line color");
  SetBackgroundColour(Label2, gfx::clBlack);
  SetTextColour(Label2, gfx::clLime);

  Label1 = MakeLabel(client, "Label1", "Background");
  SetBackgroundColour(Label1, gfx::clWhite);
  SetTextColour(Label1, gfx::clLime);
  const SwatchRow swatches = FitSwatches(Label2->sizeHint().width(), Label1->sizeHint().width());
  layout->Place(Label2, swatches.line, kTopRight);
  layout->Place(Label1, swatches.background, kTopRight);

  Button2 = MakeButton(client, "Button2", "New Map");
  SetTextColour(Button2, gfx::clBlack);
  layout->Place(Button2, {484, 218, 127, 21}, kRightBottom);

  Label6 = MakeLabel(client, "Label6", "top border");
  Label7 = MakeLabel(client, "Label7", "bottom border");
  for (QLabel* border : {Label6, Label7}) {
    MakeStatusLook(border);
    QFont underlined = border->font();
    underlined.setUnderline(true);
    border->setFont(underlined);
    border->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    border->hide();
  }
  layout->Place(Label6, {486, 246, 125, 13}, kRightBottom);
  layout->Place(Label7, {486, 262, 126, 13}, kRightBottom);

  Button3 = MakeButton(client, "Button3", "Scan");
  layout->Place(Button3, {484, 282, 127, 21}, kRightBottom);

  Label3 = MakeLabel(client, "Label3", "Ready to save");
  MakeStatusLook(Label3);
  Label3->hide();
  layout->Place(Label3, FittedToText(Label3, {484, 314, 69, 13}), kRightBottom);

  Button4 = MakeButton(client, "Button4", "Save");
  layout->Place(Button4, {570, 314, 41, 41}, kRightBottom);

  Edit1 = MakeEdit(client, "Edit1", "1");
  layout->Place(Edit1, {486, 334, 31, 21}, kRightBottom);
  UpDown1 = Named(new UpDown(client, Edit1, 1, 200, 1), "UpDown1");
  layout->Place(UpDown1, {517, 334, 15, 21}, kRightBottom);

  Label4 = MakeLabel(client, "Label4", "page");
  layout->Place(Label4, FittedToText(Label4, {540, 338, 24, 13}), kRightBottom);

  Panel1 = Named(new QFrame(client), "Panel1");
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->hide();
  layout->Place(Panel1, {486, 366, 125, 29}, kRightBottom);
  auto* panelLayout = new AnchorLayout(Panel1, {125, 29});
  Edit3 = MakeEdit(Panel1, "Edit3", "5");
  panelLayout->Place(Edit3, {8, 4, 33, 21}, kRightBottom);
  UpDown2 = Named(new UpDown(Panel1, Edit3, 1, 9, 5), "UpDown2");
  panelLayout->Place(UpDown2, {41, 4, 15, 21}, kRightBottom);
  Label5 = MakeLabel(Panel1, "Label5", "Threshold");
  panelLayout->Place(Label5, FittedToText(Label5, {68, 8, 47, 13}), kRightBottom);

  Button5 = MakeButton(client, "Button5", "Help");
  layout->Place(Button5, {486, 402, 125, 21}, kRightBottom);

  AxesWindow1 = new AxesWindow(*this);
  EscapeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
}

void TForm1::BuildMenu() {
  QMenuBar* bar = menuBar();
  const auto addMenu = [bar](const char* name, const char* caption) {
    return Named(bar->addMenu(QString::fromLatin1(caption)), name);
  };
  const auto addItem = [](QMenu* menu, const char* name, const char* caption) {
    return Named(menu->addAction(QString::fromLatin1(caption)), name);
  };
  // Each caption marks its Alt key with '&'. The titles use F, E, O and H, and leave V for a
  // View menu; in each menu the items' letters differ, and File keeps R free for Open Recent.
  N1 = addMenu("N1", "&File");
  N2 = addItem(N1, "N2", "&Picture");
  N2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  OpenRecent1 = new RecentMenu(this, [this](const std::string& path) { OpenPictureFile(path); });
  N1->addMenu(OpenRecent1)->setObjectName(QStringLiteral("OpenRecent1"));
  Sc1 = addItem(N1, "Sc1", "S&can");
  Save1 = addItem(N1, "Save1", "&Save");
  Save1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  ExportCsv1 = addItem(N1, "ExportCsv1", "&Export CSV");
  ExportCsv1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  Exit1 = addItem(N1, "Exit1", "E&xit");
  Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  Edit2 = addMenu("Edit2", "&Edit");
  Undo1 = addItem(Edit2, "Undo1", "&Undo");
  Undo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  Redo1 = addItem(Edit2, "Redo1", "&Redo");
  Redo1->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  // Greyed while there is nothing to take back or make again; the workspace says when.
  Undo1->setEnabled(false);
  Redo1->setEnabled(false);
  Grid1 = addItem(Edit2, "Grid1", "&Map");
  Erase1 = addItem(Edit2, "Erase1", "&Erase");
  Erase1->setShortcut(QKeySequence(Qt::Key_Delete));
  Scan1 = addItem(Edit2, "Scan1", "&Scan");
  Copy1 = addItem(Edit2, "Copy1", "&Copy");
  // The edit boxes claim their own editing keys (Ctrl+C among them, and Ctrl+E where the
  // desktop binds it to the end of the line) while they have the focus, as they should.
  Copy1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  TraceCurve1 = addItem(Edit2, "TraceCurve1", "&Trace Curve");
  TraceCurve1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  KeepCurve1 = addItem(Edit2, "KeepCurve1", "&Keep Curve");
  KeepCurve1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
  View1 = addMenu("View1", "&View");
  Stretch1 = addItem(View1, "Stretch1", "&Stretch to Window");
  Fit1 = addItem(View1, "Fit1", "&Fit to Window");
  for (QAction* mode : {Stretch1, Fit1}) mode->setCheckable(true);
  Stretch1->setChecked(true);
  ActualSize1 = addItem(View1, "ActualSize1", "&Actual Size");
  ActualSize1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  ZoomIn1 = addItem(View1, "ZoomIn1", "Zoom &In");
  // Ctrl++ needs Shift on most keyboards; Ctrl+= is the same key without it.
  ZoomIn1->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  ZoomOut1 = addItem(View1, "ZoomOut1", "Zoom &Out");
  ZoomOut1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
  ShowMatchingPixels1 = addItem(View1, "ShowMatchingPixels1", "Show &Matching Pixels");
  ShowMatchingPixels1->setCheckable(true);
  Options1 = addMenu("Options1", "&Options");
  Colordifference1 = addItem(Options1, "Colordifference1", "Color &difference");
  Axes1 = addItem(Options1, "Axes1", "&Axes");
  Help1 = addMenu("Help1", "&Help");
  Steps1 = addItem(Help1, "Steps1", "&Steps");
  Steps1->setShortcut(QKeySequence(Qt::Key_F1));
  About1 = addItem(Help1, "About1", "&About");

  // A file dropped anywhere on the window loads, also over the edit boxes, which would
  // otherwise take its name as text.
  Edit1->setAcceptDrops(false);
  Edit3->setAcceptDrops(false);

  // The line edits would otherwise keep Delete to themselves.
  menuKeys_ = new MenuKeyFilter(this);
  menuKeys_->Watch(Edit1);
  menuKeys_->Watch(Edit3);
  OpenMenuBarOnF10(bar);
}

void TForm1::ConnectEntryPoints() {
  connect(N2, &QAction::triggered, this, &TForm1::N2Click);
  connect(Button1, &QPushButton::clicked, this, &TForm1::N2Click);
  connect(Sc1, &QAction::triggered, this, &TForm1::Scan1Click);
  connect(Scan1, &QAction::triggered, this, &TForm1::Scan1Click);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Scan1Click);
  connect(Save1, &QAction::triggered, this, &TForm1::Save1Click);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Save1Click);
  connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
  connect(Grid1, &QAction::triggered, this, &TForm1::Grid1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Grid1Click);
  connect(Erase1, &QAction::triggered, this, &TForm1::Erase1Click);
  connect(Undo1, &QAction::triggered, this, &TForm1::Undo1Click);
  connect(Redo1, &QAction::triggered, this, &TForm1::Redo1Click);
  connect(Colordifference1, &QAction::triggered, this, &TForm1::Colordifference1Click);
  connect(Steps1, &QAction::triggered, this, &TForm1::Steps1Click);
  connect(Button5, &QPushButton::clicked, this, &TForm1::Steps1Click);
  connect(About1, &QAction::triggered, this, &TForm1::About1Click);
  connect(ExportCsv1, &QAction::triggered, this, &TForm1::ExportCsv1Click);
  connect(Copy1, &QAction::triggered, this, &TForm1::Copy1Click);
  connect(TraceCurve1, &QAction::triggered, this, &TForm1::TraceCurve1Click);
  connect(KeepCurve1, &QAction::triggered, this, &TForm1::KeepCurve1Click);
  connect(Axes1, &QAction::triggered, this, &TForm1::Axes1Click);
  connect(EscapeKey, &QShortcut::activated, this, &TForm1::EscapePress);
  // The view modes only change how the picture is shown, so they go to the view itself.
  connect(Stretch1, &QAction::triggered, Image1, &PictureView::StretchToWindow);
  connect(Fit1, &QAction::triggered, Image1, &PictureView::FitToWindow);
  connect(ActualSize1, &QAction::triggered, Image1, &PictureView::ActualSize);
  connect(ZoomIn1, &QAction::triggered, Image1, &PictureView::ZoomIn);
  connect(ZoomOut1, &QAction::triggered, Image1, &PictureView::ZoomOut);
  connect(ShowMatchingPixels1, &QAction::toggled, Image1, &PictureView::ShowMatchingPixels);
  connect(Image1, &PictureView::ViewModeChanged, this, [this] {
    Stretch1->setChecked(Image1->Mode() == ViewMode::Stretch);
    Fit1->setChecked(Image1->Mode() == ViewMode::Fit);
  });
  Image1->SetStretchMapping(
      [this](QPoint viewPos) { return workspace_.PicturePoint(viewPos.x(), viewPos.y()); });
  // The track bar sets the side of the square Erase paints.
  connect(TrackBar1, &QSlider::valueChanged, this, &TForm1::ShowPointerSquare);
  mouseRouter_ = new MouseRouter(*this);
  pickEndingClicks_ = new PickEndingClicks(*this);
  QAbstractButton* const otherButtons[] = {
      Button1, Button2, Button3, Button4, Button5, AxesWindow1->LogXBox, AxesWindow1->LogYBox};
  for (QAbstractButton* button : otherButtons) pickEndingClicks_->Watch(button);
  // The View menu only changes how the picture is shown, so a Pick stays armed across a zoom.
  for (QMenu* menu : {N1, Edit2, Options1, Help1}) pickEndingClicks_->Watch(menu);
}

void TForm1::SetTabOrderAndCursors() {
  // Only the track bar, the edit boxes and the buttons are tab stops; the hidden Edit3 is
  // skipped until its panel is shown.
  QWidget* const order[] = {TrackBar1, Edit1, Button1, Button2, Button3, Button4, Edit3, Button5};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  TrackBar1->setFocus();

  // The window's cursor shows over the bare client area, the picture view and the labels on
  // it. Qt children take their parent's cursor unless they have one of their own, so the other
  // controls get theirs; the edit boxes already have the text cursor.
  QWidget* const ownCursor[] = {menuBar(), Button1, Button2, Button3,   Button4,   Button5, Edit1,
                                Edit3,     UpDown1, UpDown2, TrackBar1, GroupBox1, Panel1};
  for (QWidget* control : ownCursor) {
    if (!control->testAttribute(Qt::WA_SetCursor)) control->setCursor(Qt::ArrowCursor);
  }
  cursor_ = new WindowCursor(*this);
}

void TForm1::OpenAtStart(std::string path) { startFile_ = std::move(path); }

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  mouseRouter_->Attach();
  // After the events that showing the window brings, so that the load records the view's
  // final size and its error box has the window to stand over.
  if (startFile_) {
    QTimer::singleShot(0, this, [this, path = *std::exchange(startFile_, std::nullopt)] {
      OpenPictureFile(path);
    });
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  RunShowingErrors(this, [&] { canClose = workspace_.FormCloseQuery(); });
  if (!canClose) {
    event->ignore();
    return;
  }
  StoreWindowPlacements();
  QMainWindow::closeEvent(event);
}

void TForm1::StoreWindowPlacements() {
  // A maximised, full-screen or minimised window keeps the place it had before.
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
    StorePlacement(StoredWindow::Main, {pos(), size()});
  if (const std::optional<WindowPlacement> axes = AxesWindow1->Placement()) {
    StorePlacement(StoredWindow::Axes, *axes);
  }
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (FirstDroppedFile(event->mimeData())) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const std::optional<std::string> path = FirstDroppedFile(event->mimeData());
  if (!path) return;
  event->acceptProposedAction();
  // The desktop waits for the drop to be answered; the load and its questions come after.
  QTimer::singleShot(0, this, [this, file = *path] { OpenPictureFile(file); });
}

void TForm1::SetBusyCursor(bool busy) { cursor_->SetBusy(busy); }

void TForm1::N2Click() {
  RunShowingErrors(this, [this] { workspace_.N2Click(); });
}

void TForm1::OpenPictureFile(const std::string& path) {
  RunShowingErrors(this, [&] { workspace_.OpenPicture(path); });
}

void TForm1::Image1MouseUp(workspace::MouseButton button, workspace::ShiftState shift, int X,
                           int Y) {
  RunShowingErrors(this, [&] { workspace_.Image1MouseUp(button, shift, X, Y); });
}

void TForm1::Image1PixelMouseUp(workspace::MouseButton button, workspace::ShiftState shift,
                                gfx::Point point) {
  RunShowingErrors(this, [&] { workspace_.Image1PixelMouseUp(button, shift, point); });
}

void TForm1::Image1PixelMouseDown(workspace::MouseButton button, workspace::ShiftState shift,
                                  gfx::Point point) {
  RunShowingErrors(this, [&] { workspace_.Image1PixelMouseDown(button, shift, point); });
}

void TForm1::ShowPointerSquare() { Image1->SetPointerSquare(workspace_.PointerSquare()); }

void TForm1::Erase1Click() {
  RunShowingErrors(this, [this] { workspace_.Erase1Click(); });
}

void TForm1::Image2MouseUp(workspace::MouseButton button, workspace::ShiftState shift, int X,
                           int Y) {
  RunShowingErrors(this, [&] { workspace_.Image2MouseUp(button, shift, X, Y); });
}

void TForm1::Image1MouseDown(workspace::MouseButton button, workspace::ShiftState shift, int X,
                             int Y) {
  RunShowingErrors(this, [&] { workspace_.Image1MouseDown(button, shift, X, Y); });
}

void TForm1::Undo1Click() {
  RunShowingErrors(this, [this] { workspace_.Undo1Click(); });
}

void TForm1::Redo1Click() {
  RunShowingErrors(this, [this] { workspace_.Redo1Click(); });
}

void TForm1::Grid1Click() {
  RunShowingErrors(this, [this] { workspace_.Grid1Click(); });
}

void TForm1::Scan1Click() {
  RunShowingErrors(this, [this] { workspace_.Scan1Click(); });
}

void TForm1::Save1Click() {
  RunShowingErrors(this, [this] { workspace_.Save1Click(); });
}

void TForm1::Exit1Click() { close(); }

void TForm1::Colordifference1Click() { Panel1->show(); }

void TForm1::Steps1Click() {
  RunShowingErrors(this, [this] { ShowMessage(this, QString::fromLatin1(kStepsText)); });
}

void TForm1::About1Click() {
  RunShowingErrors(this, [this] { ShowMessage(this, QString::fromLatin1(kAboutText)); });
}

void TForm1::ExportCsv1Click() {
  RunShowingErrors(this, [this] { workspace_.ExportCsv1Click(); });
}

void TForm1::Copy1Click() {
  RunShowingErrors(this, [this] { workspace_.Copy1Click(); });
}

void TForm1::TraceCurve1Click() {
  RunShowingErrors(this, [this] { workspace_.TraceCurve1Click(); });
}

void TForm1::TraceCurveAt(std::optional<gfx::Point> pixel, int reach) {
  RunShowingErrors(this, [&] { workspace_.TraceCurveAt(pixel, reach); });
}

void TForm1::KeepCurve1Click() {
  RunShowingErrors(this, [this] { workspace_.KeepCurve1Click(); });
}

void TForm1::Axes1Click() { AxesWindow1->ShowBesideMainWindow(); }

void TForm1::AxesPickClick(workspace::AxisRow row) {
  RunShowingErrors(this, [&] { workspace_.AxesPickClick(row); });
}

void TForm1::AxesValueChange(workspace::AxisRow row, const std::string& text) {
  RunShowingErrors(this, [&] { workspace_.AxesValueChange(row, text); });
}

void TForm1::AxesValueEditEnd() { workspace_.AxesValueEditEnd(); }

void TForm1::AxesLogClick(workspace::Axis axis, bool logarithmic) {
  RunShowingErrors(this, [&] { workspace_.AxesLogClick(axis, logarithmic); });
}

void TForm1::AxesPickOnView(gfx::Point pixel) {
  RunShowingErrors(this, [&] { workspace_.AxesPickOnView(pixel); });
}

void TForm1::AxesWindowClose() {
  RunShowingErrors(this, [this] { workspace_.AxesDisarm(); });
}

void TForm1::EscapePress() {
  RunShowingErrors(this, [this] {
    workspace_.AxesDisarm();
    workspace_.TraceDisarm();
  });
}

void TForm1::OtherControlClick() {
  RunShowingErrors(this, [this] { workspace_.AxesDisarm(); });
}

}  // namespace ui
