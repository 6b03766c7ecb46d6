// The save dialog of the page file: title "Save as text", the page file filter, the default
// suffix "kvr", and no question before an existing file is replaced.
#pragma once

#include <optional>
#include <string>

class QWidget;

namespace ui {

// Runs the dialog modally, starting with `suggestedName`: the full path chosen, or nothing when
// the user cancels. Which suffix is added to a name typed without one is the dialog's choice.
std::optional<std::string> RunSaveDialog(QWidget* parent, const std::string& suggestedName);

}  // namespace ui
