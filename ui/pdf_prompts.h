// The PDF password question and the wait for a page's render, on Qt.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "loader/pdf_questions.h"

class QWidget;

namespace ui {

// The password typed, or nothing on cancel.
std::optional<std::string> AskPdfPassword(QWidget* parent, bool afterWrongOne);

// Waits until the reply has come or the deadline has passed. For the first half second the
// window only repaints (no input reaches it); then a modal progress dialog with Cancel shows.
// False when the user cancelled.
bool WaitForPdfRender(QWidget* parent, const loader::RenderReply& reply,
                      std::chrono::steady_clock::time_point deadline);

}  // namespace ui
