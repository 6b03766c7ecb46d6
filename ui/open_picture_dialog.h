// The open-picture dialog: a file dialog for BMP, PNG, JPEG and TIFF pictures and PDF documents
// (names matched in any case) with a preview of the selected file beside the file list.
//
// The preview is the picture reduced as the picture view reduces it (thin dark lines stay
// visible), made at the preview's device pixel ratio so that it is sharp on a scaled screen, for
// the file picked in the list or a path typed into the name box: page 1 of a
// multi-page TIFF file, and page 1 of a PDF document as the render helper draws it, never in
// this process. It is computed on a thread of its own (loader/picture_preview.h), which shares
// nothing with the dialog but one small job record, so a large picture, a slow disk or a helper
// that hangs never stalls the dialog; a preview still being computed when the choice changes is
// stopped (a helper is ended) and never shown. A file that cannot be read shows no preview.
#pragma once

#include <QFileDialog>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

#include "loader/picture_preview.h"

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
  // Where the PDF helper is and how long it may take (tests move and shorten them); for the
  // previews started from now on.
  void SetPreviewLimits(const loader::PreviewLimits& limits) { limits_ = limits; }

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
  loader::PreviewLimits limits_;
  QString previewPath_;
  std::shared_ptr<PreviewJob> job_;
  QTimer collect_;
};

// Runs the dialog modally, starting in `folder` when that is an existing folder (otherwise
// where Qt's dialogs start): the chosen path, or nothing when the user cancels.
std::optional<std::string> RunOpenPictureDialog(QWidget* parent, const QString& folder = {});

}  // namespace ui
