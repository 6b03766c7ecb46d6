// The open-picture dialog: a file dialog for BMP, PNG, JPEG and TIFF pictures (names matched
// in any case) with a preview of the selected file beside the file list.
//
// The preview is the picture reduced as the picture view reduces it (thin dark lines stay
// visible), for the file picked in the list or a path typed into the name box. It is computed on
// a thread of its own, which shares nothing with the dialog but one small job record, so a large
// picture or a slow disk never stalls the dialog; a preview still being computed when the
// choice changes is stopped and never shown. A file that cannot be read shows no preview.
#pragma once

#include <QFileDialog>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

class QLabel;

namespace ui {

class OpenPictureDialog : public QFileDialog {
  Q_OBJECT
 public:
  explicit OpenPictureDialog(QWidget* parent);
  ~OpenPictureDialog() override;

  // The preview beside the file list (for tests).
  const QLabel* Preview() const { return preview_; }
  // Whether a preview is still being computed (for tests).
  bool PreviewPending() const { return job_ != nullptr; }

 private:
  struct PreviewJob;

  // Starts the preview of `path`, dropping the one shown or being computed.
  void ShowPreview(const QString& path);
  // Previews what the name box holds when it names a file.
  void PreviewTypedName(const QString& text);
  // Shows the job's preview once it is done.
  void CollectPreview();
  void DropPreview();

  QLabel* preview_;
  QString previewPath_;
  std::shared_ptr<PreviewJob> job_;
  QTimer collect_;
};

// Runs the dialog modally: the chosen path, or nothing when the user cancels.
std::optional<std::string> RunOpenPictureDialog(QWidget* parent);

}  // namespace ui
