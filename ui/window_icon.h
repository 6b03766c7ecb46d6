// Kelvara's icon for its windows.
//
// The icon theme's "kelvara" when the desktop's theme has it (the installed hicolor icons),
// else the same drawings built into the program, so that a window shows its own icon even when
// run from the build folder.
#pragma once

#include <QIcon>

namespace ui {

QIcon KelvaraIcon();

}  // namespace ui
