// The open-picture dialog: a file dialog for BMP, PNG, JPEG and TIFF pictures (names matched
// in any case) with a preview of the selected file beside the file list.
//
// The preview is a thumbnail that the graphics layer reads from only the rows and pixels it
// needs, so even a large picture does not stall the dialog; a file that cannot be read shows
// no preview.
#pragma once

#include <QFileDialog>
#include <optional>
#include <string>

class QLabel;

namespace ui {

class OpenPictureDialog : public QFileDialog {
  Q_OBJECT
 public:
  explicit OpenPictureDialog(QWidget* parent);

  // The preview beside the file list (for tests).
  const QLabel* Preview() const { return preview_; }

 private:
  void ShowPreview(const QString& path);

  QLabel* preview_;
};

// Runs the dialog modally: the chosen path, or nothing when the user cancels.
std::optional<std::string> RunOpenPictureDialog(QWidget* parent);

}  // namespace ui
