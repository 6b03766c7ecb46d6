// The one wrapper every command handler runs its work through: whatever the work throws is
// shown in the error box, and the program goes on with the state the work left.
#pragma once

#include <exception>
#include <new>
#include <string>

#include "gfx/error.h"
#include "ui/message_boxes.h"

namespace ui {

template <typename Work>
void RunShowingErrors(QWidget* parent, Work&& work) {
  std::string message;
  try {
    work();
    return;
  } catch (const std::bad_alloc&) {
    message = gfx::OutOfMemory().what();
  } catch (const std::exception& error) {
    message = error.what();
  }
  // The box runs an event loop of its own, so it is shown once the handler has finished.
  ShowErrorBox(parent, message);
}

}  // namespace ui
