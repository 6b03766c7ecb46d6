// The file list of the open and save dialogs, kept from reading what it lists.
//
// Qt's file list asks its icon provider for every entry's icon and type, and the default one
// asks the MIME database, which opens the file and reads its first bytes. A FIFO, a device or a
// /proc file such as /proc/kmsg then blocks the window thread for good, since the dialog looks up
// a typed path on that thread. The provider installed here decides icon and type from the entry's
// kind (folder, drive, file) and its name alone.
#pragma once

class QFileDialog;

namespace ui {

// Gives `dialog` a file list that never opens the files it lists.
void UseFileTypesByName(QFileDialog& dialog);

}  // namespace ui
