// Tests of the main window's face and keyboard on its real widgets: dark text on its own light
// face whatever palette the desktop's theme gives the application, the menus' Alt keys, F10 and
// the Ctrl shortcuts, the edit boxes keeping their own editing keys, boxes wide enough for their
// title, and the window icon.
//
// Run under the offscreen platform, and the field-key test once more on an X11 display, where
// Qt's desktop key bindings make Ctrl+E the end of the line in an edit box.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <memory>
#include <set>

#include "modal_answerer.h"
#include "ui/Un1Kelvara.h"
#include "ui/axes_window.h"
#include "ui/message_boxes.h"
#include "ui/up_down.h"
#include "window_driver.h"

namespace {

using uitest::ModalAnswerer;

// A palette of the kind a dark desktop theme gives: light text on dark grey.
QPalette DarkPalette() {
  QPalette dark(QColor(0x32, 0x32, 0x32));
  dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
  dark.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
  return dark;
}

// The Alt key of a caption: the letter after its '&', lower case, or 0.
QChar MnemonicOf(const QString& caption) {
  const qsizetype at = caption.indexOf(u'&');
  return at >= 0 && at + 1 < caption.size() ? caption[at + 1].toLower() : QChar();
}

}  // namespace

class WindowFaceTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void textIsDarkOnTheFaceWhateverTheApplicationPalette_data();
  void textIsDarkOnTheFaceWhateverTheApplicationPalette();
  void menuAltKeysDifferAndLeaveViewItsOwn();
  void altKeysAndF10OpenTheirMenu_data();
  void altKeysAndF10OpenTheirMenu();
  void altAloneLeadsIntoTheMenuBar();
  void shortcutsRunTheirItems_data();
  void shortcutsRunTheirItems();
  void editBoxesKeepTheirEditingKeys_data();
  void editBoxesKeepTheirEditingKeys();
  void boxesAreWideEnoughForTheirTitle_data();
  void boxesAreWideEnoughForTheirTitle();
  void windowShowsKelvarasIcon();

 private:
  ui::TForm1& Form() { return *form_; }
  void MakeForm();
  QWidget* Focus(const QString& name);

  std::unique_ptr<ui::TForm1> form_;
};

void WindowFaceTest::init() { MakeForm(); }

void WindowFaceTest::cleanup() {
  form_.reset();
  QApplication::setPalette(QPalette());
}

void WindowFaceTest::MakeForm() {
  form_ = uitest::ActiveWindow();
  QVERIFY(form_);
}

QWidget* WindowFaceTest::Focus(const QString& name) {
  Form().Colordifference1->trigger();  // shows Edit3
  auto* target = Form().findChild<QWidget*>(name);
  if (target == nullptr) return nullptr;
  target->setFocus();
  return target;
}

void WindowFaceTest::textIsDarkOnTheFaceWhateverTheApplicationPalette_data() {
  QTest::addColumn<bool>("darkBeforeTheWindow");
  QTest::newRow("theme dark from the start") << true;
  QTest::newRow("theme turned dark later") << false;
}

void WindowFaceTest::textIsDarkOnTheFaceWhateverTheApplicationPalette() {
  QFETCH(bool, darkBeforeTheWindow);
  if (darkBeforeTheWindow) {
    form_.reset();
    QApplication::setPalette(DarkPalette());
    MakeForm();
  } else {
    QApplication::setPalette(DarkPalette());
  }
  ui::TForm1& f = Form();
  Form().Colordifference1->trigger();
  // Each text against the surface it is drawn on.
  struct Pair {
    QWidget* widget;
    QPalette::ColorRole text;
    QPalette::ColorRole surface;
  };
  const Pair pairs[] = {
      {&f, QPalette::WindowText, QPalette::Window},
      {f.menuBar(), QPalette::WindowText, QPalette::Window},
      {f.menuBar(), QPalette::ButtonText, QPalette::Button},
      {f.GroupBox1, QPalette::WindowText, QPalette::Window},
      {f.Label4, QPalette::WindowText, QPalette::Window},
      {f.Label5, QPalette::WindowText, QPalette::Window},
      {f.Button1, QPalette::ButtonText, QPalette::Button},
      {f.Button5, QPalette::ButtonText, QPalette::Button},
      {f.Edit1, QPalette::Text, QPalette::Base},
      {f.Edit3, QPalette::Text, QPalette::Base},
      {f.UpDown1, QPalette::ButtonText, QPalette::Button},
      {f.TrackBar1, QPalette::WindowText, QPalette::Window},
  };
  for (const Pair& pair : pairs) {
    const QPalette palette = pair.widget->palette();
    const QString what = pair.widget->objectName() + QStringLiteral(" role %1").arg(pair.text);
    QVERIFY2(palette.color(pair.text).lightness() < 64, qPrintable(what));
    QVERIFY2(palette.color(pair.surface).lightness() > 192, qPrintable(what));
  }
  QCOMPARE(f.palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));
  // The swatches, the status labels and New Map keep their own colours.
  QCOMPARE(f.Label2->palette().color(QPalette::Window), QColor(Qt::black));
  QCOMPARE(f.Label2->palette().color(QPalette::WindowText), QColor(0, 255, 0));
  QCOMPARE(f.Label1->palette().color(QPalette::Window), QColor(Qt::white));
  QCOMPARE(f.Label6->palette().color(QPalette::Window), QColor(0, 0x80, 0));
  QCOMPARE(f.Label6->palette().color(QPalette::WindowText), QColor(255, 255, 0));
  QCOMPARE(f.Button2->palette().color(QPalette::ButtonText), QColor(Qt::black));
}

void WindowFaceTest::menuAltKeysDifferAndLeaveViewItsOwn() {
  // Every title and item has an Alt key, no two in one menu (or among the titles) share one,
  // the captions are the same words without the '&', and V belongs to the View menu.
  std::set<QChar> titles;
  for (QAction* title : Form().menuBar()->actions()) {
    const QChar key = MnemonicOf(title->text());
    QVERIFY2(!key.isNull(), qPrintable(title->text()));
    QVERIFY2(titles.insert(key).second, qPrintable(title->text()));
    std::set<QChar> items;
    for (QAction* item : title->menu()->actions()) {
      const QChar itemKey = MnemonicOf(item->text());
      QVERIFY2(!itemKey.isNull(), qPrintable(item->text()));
      QVERIFY2(items.insert(itemKey).second, qPrintable(item->text()));
    }
  }
  QCOMPARE(MnemonicOf(Form().View1->title()), QChar(u'v'));
  QCOMPARE(Form().N1->title().remove(u'&'), QStringLiteral("File"));
  QCOMPARE(Form().Colordifference1->text().remove(u'&'), QStringLiteral("Color difference"));
  QCOMPARE(Form().ExportCsv1->text().remove(u'&'), QStringLiteral("Export CSV"));
}

void WindowFaceTest::altKeysAndF10OpenTheirMenu_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QString>("focus");
  QTest::addColumn<QString>("menu");
  const int alt = Qt::AltModifier, none = Qt::NoModifier;
  QTest::newRow("Alt+F") << int(Qt::Key_F) << alt << "TrackBar1"
                         << "N1";
  QTest::newRow("Alt+E") << int(Qt::Key_E) << alt << "Button3"
                         << "Edit2";
  QTest::newRow("Alt+O in the page box") << int(Qt::Key_O) << alt << "Edit1"
                                         << "Options1";
  QTest::newRow("Alt+V") << int(Qt::Key_V) << alt << "TrackBar1"
                         << "View1";
  QTest::newRow("Alt+H") << int(Qt::Key_H) << alt << "TrackBar1"
                         << "Help1";
  QTest::newRow("F10") << int(Qt::Key_F10) << none << "TrackBar1"
                       << "N1";
  QTest::newRow("F10 in the threshold box") << int(Qt::Key_F10) << none << "Edit3"
                                            << "N1";
}

void WindowFaceTest::altKeysAndF10OpenTheirMenu() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(QString, focus);
  QFETCH(QString, menu);
  QWidget* target = Focus(focus);
  QVERIFY(target != nullptr);
  QTRY_COMPARE(QApplication::focusWidget(), target);
  auto* expected = Form().findChild<QMenu*>(menu);
  QVERIFY(expected != nullptr);

  QTest::keyClick(target, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
  QTRY_COMPARE(QApplication::activePopupWidget(), expected);
  QVERIFY(expected->isVisible());

  QTest::keyClick(expected, Qt::Key_Escape);
  QTRY_VERIFY(!expected->isVisible());
}

void WindowFaceTest::altAloneLeadsIntoTheMenuBar() {
  // Alt pressed and released on its own marks the first title; Down then opens its menu.
  QWidget* target = Focus(QStringLiteral("Edit1"));
  QVERIFY(target != nullptr);
  QTRY_COMPARE(QApplication::focusWidget(), target);
  QTest::keyClick(target, Qt::Key_Alt, Qt::AltModifier);
  QTRY_COMPARE(QApplication::focusWidget(), Form().menuBar());
  QCOMPARE(Form().menuBar()->activeAction(), Form().N1->menuAction());
  QTest::keyClick(Form().menuBar(), Qt::Key_Down);
  QTRY_COMPARE(QApplication::activePopupWidget(), Form().N1);
  QTest::keyClick(Form().N1, Qt::Key_Escape);
  QTRY_VERIFY(!Form().N1->isVisible());
}

void WindowFaceTest::shortcutsRunTheirItems_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QString>("focus");
  QTest::addColumn<QString>("item");
  const int ctrl = Qt::ControlModifier, none = Qt::NoModifier;
  QTest::newRow("Ctrl+O") << int(Qt::Key_O) << ctrl << "TrackBar1"
                          << "N2";
  QTest::newRow("Ctrl+O in the page box") << int(Qt::Key_O) << ctrl << "Edit1"
                                          << "N2";
  QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << "Button1"
                          << "Save1";
  QTest::newRow("Ctrl+S in the threshold box") << int(Qt::Key_S) << ctrl << "Edit3"
                                               << "Save1";
  QTest::newRow("Ctrl+E") << int(Qt::Key_E) << ctrl << "TrackBar1"
                          << "ExportCsv1";
  QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << ctrl << "TrackBar1"
                          << "Exit1";
  QTest::newRow("Ctrl+Q in the page box") << int(Qt::Key_Q) << ctrl << "Edit1"
                                          << "Exit1";
  QTest::newRow("Ctrl+C") << int(Qt::Key_C) << ctrl << "Button4"
                          << "Copy1";
  QTest::newRow("Del in the page box") << int(Qt::Key_Delete) << none << "Edit1"
                                       << "Erase1";
  QTest::newRow("F1 in the threshold box") << int(Qt::Key_F1) << none << "Edit3"
                                           << "Steps1";
}

void WindowFaceTest::shortcutsRunTheirItems() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(QString, focus);
  QFETCH(QString, item);
  QWidget* target = Focus(focus);
  QVERIFY(target != nullptr);
  QTRY_COMPARE(QApplication::focusWidget(), target);
  auto* action = Form().findChild<QAction*>(item);
  QVERIFY(action != nullptr);
  QSignalSpy triggered(action, &QAction::triggered);
  int otherItems = 0;
  for (QAction* other : Form().findChildren<QAction*>()) {
    if (other != action) connect(other, &QAction::triggered, this, [&] { ++otherItems; });
  }

  ModalAnswerer answerer;  // cancels the dialogs, closes the boxes
  QTest::keyClick(target, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));

  QCOMPARE(triggered.count(), 1);
  QCOMPARE(otherItems, 0);
  if (item == QLatin1String("Exit1")) QTRY_VERIFY(!Form().isVisible());
  // The edit boxes show what they showed: no key reached them as text.
  QCOMPARE(Form().Edit1->text(), QStringLiteral("1"));
  QCOMPARE(Form().Edit3->text(), QStringLiteral("5"));
}

void WindowFaceTest::editBoxesKeepTheirEditingKeys_data() {
  QTest::addColumn<QString>("field");
  QTest::newRow("page box") << "Edit1";
  QTest::newRow("threshold box") << "Edit3";
}

void WindowFaceTest::editBoxesKeepTheirEditingKeys() {
  QFETCH(QString, field);
  auto* edit = qobject_cast<QLineEdit*>(Focus(field));
  QVERIFY(edit != nullptr);
  QTRY_COMPARE(QApplication::focusWidget(), edit);
  int menuItems = 0;
  for (QAction* item : Form().findChildren<QAction*>()) {
    connect(item, &QAction::triggered, this, [&] { ++menuItems; });
  }
  ModalAnswerer answerer;

  // Ctrl+E: the end of the line where the desktop's key bindings say so (X11 and the Linux
  // desktops), else nothing; never Export CSV.
  edit->setText(QStringLiteral("12"));
  edit->setCursorPosition(0);
  QTest::keyClick(edit, Qt::Key_E, Qt::ControlModifier);
  const bool ctrlEEndsTheLine = QKeySequence::keyBindings(QKeySequence::MoveToEndOfLine)
                                    .contains(QKeySequence(Qt::CTRL | Qt::Key_E));
  QCOMPARE(edit->cursorPosition(), ctrlEEndsTheLine ? 2 : 0);
  if (QGuiApplication::platformName() == QLatin1String("xcb")) QVERIFY(ctrlEEndsTheLine);

  // Ctrl+Z undoes what was typed, Ctrl+A and Ctrl+C copy the box's text.
  edit->setCursorPosition(2);
  QTest::keyClick(edit, Qt::Key_7);
  QCOMPARE(edit->text(), QStringLiteral("127"));
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(edit->text(), QStringLiteral("12"));
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("12"));

  QCOMPARE(menuItems, 0);
  QVERIFY(answerer.boxes.empty());
  QVERIFY(answerer.fileDialogs.empty());
}

void WindowFaceTest::boxesAreWideEnoughForTheirTitle_data() {
  QTest::addColumn<bool>("errorBox");
  QTest::newRow("message box") << false;
  QTest::newRow("error box") << true;
}

void WindowFaceTest::boxesAreWideEnoughForTheirTitle() {
  QFETCH(bool, errorBox);
  ModalAnswerer answerer;
  int width = 0;
  answerer.onBox = [&](QMessageBox& box) { width = box.width(); };
  if (errorBox) {
    ui::ShowErrorBox(&Form(), "No");
  } else {
    ui::ShowMessage(&Form(), QStringLiteral("OK"));
  }
  QCOMPARE(answerer.boxes.size(), std::size_t{1});
  QCOMPARE(answerer.boxes[0].title, QStringLiteral("Kelvara 1.1"));
  const QString title = answerer.boxes[0].title;
  QVERIFY2(width >= ui::MinimumWidthForTitle(title), qPrintable(QString::number(width)));
  // The room is the title's, measured in the title bar's font, and more than the title alone.
  QVERIFY(ui::MinimumWidthForTitle(title + title) > ui::MinimumWidthForTitle(title));
  QVERIFY(
      ui::MinimumWidthForTitle(title) >
      QFontMetrics(QFontDatabase::systemFont(QFontDatabase::TitleFont)).horizontalAdvance(title));
}

void WindowFaceTest::windowShowsKelvarasIcon() {
  QVERIFY(!Form().windowIcon().isNull());
  QVERIFY(!Form().AxesWindow1->windowIcon().isNull());
  // The built-in drawings, one at each size; the window has them all unless the desktop's icon
  // theme has Kelvara's (an installed package).
  const QList<QSize> sizes = Form().windowIcon().availableSizes();
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QImage drawing(QStringLiteral(":/icons/kelvara-%1.png").arg(size));
    QCOMPARE(drawing.size(), QSize(size, size));
    if (!QIcon::hasThemeIcon(QStringLiteral("kelvara"))) QVERIFY(sizes.contains(drawing.size()));
  }
}

QTEST_MAIN(WindowFaceTest)
#include "window_face_test.moc"
