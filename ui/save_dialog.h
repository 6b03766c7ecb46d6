// The save dialogs: the page file's (title "Save as text", the page file filter, the default
// suffix "kvr", no question before an existing file is replaced) and Export CSV's (title
// "Export as CSV", filter "CSV files (*.csv)", default suffix "csv", asking before it replaces
// a file).
#pragma once

#include <optional>
#include <string>

class QWidget;

namespace ui {

// Runs the page file's dialog modally, starting with `suggestedName`: the full path chosen, or
// nothing when the user cancels. Which suffix is added to a name typed without one is the
// dialog's choice.
std::optional<std::string> RunSaveDialog(QWidget* parent, const std::string& suggestedName);

// Runs Export CSV's dialog modally: the full path chosen, or nothing when the user cancels or
// declines to replace a file.
std::optional<std::string> RunExportDialog(QWidget* parent);

}  // namespace ui
