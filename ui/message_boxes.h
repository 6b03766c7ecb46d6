// The program's two modal boxes: the message box for its own messages and the error box for
// errors that end a command.
//
// Both are captioned with the application title. The message box has no icon and one OK
// button (Enter and Esc press it too), wraps its text to at most half the screen's width and
// stands in the middle of the screen. The error box has the stop icon and OK, and shows the
// error's message with a full stop added after a letter, a digit or any other character whose
// code is above that of the full stop. The quit question has the warning icon, Quit and Cancel.
// Every box is at least wide enough for the desktop's title bar to show the whole title beside
// its buttons.
#pragma once

#include <QString>
#include <string_view>

class QWidget;

namespace ui {

inline constexpr char kApplicationTitle[] = "Kelvara 1.1";

// The narrowest a box captioned `title` may be: the title in the desktop's title-bar font, with
// room for the window menu and three buttons beside it.
int MinimumWidthForTitle(const QString& title);

// Shows `text` in the message box over `parent` and returns when the box is closed.
void ShowMessage(QWidget* parent, const QString& text);

// The text the error box shows for an error whose message is `message`.
QString ErrorBoxText(std::string_view message);

// Shows the error box for `message` over `parent` and returns when it is closed.
void ShowErrorBox(QWidget* parent, std::string_view message);

// Asks `question` over `parent` with the buttons Quit and Cancel (Cancel also for Enter and
// Esc, so that no stray key loses work): true when the user chose Quit.
bool AskQuitAnyway(QWidget* parent, const QString& question);

}  // namespace ui
