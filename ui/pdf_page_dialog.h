// The PDF page dialog: the document's pages as thumbnails (made by the helper when they come
// into view), a page-number field for long documents, and the resolution with the picture size
// it gives. A choice the loader would refuse cannot be confirmed, and the dialog says why.
// Enter confirms, Esc cancels.
#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "loader/pdf_questions.h"

class QDialogButtonBox;
class QLabel;
class QListWidget;
class QSpinBox;

namespace ui {

class PdfPageDialog : public QDialog {
 public:
  PdfPageDialog(QWidget* parent, const loader::PdfPageQuestion& question);

  loader::PdfPageChoice Choice() const;

 private:
  void ShowVisibleThumbnails();
  void UpdateSize();

  const loader::PdfPageQuestion& question_;
  QListWidget* pages_;
  QSpinBox* pageNumber_;
  QSpinBox* resolution_;
  QLabel* pictureSize_;
  QLabel* refusal_;
  QDialogButtonBox* buttons_;
  std::vector<bool> thumbnailAsked_;
};

std::optional<loader::PdfPageChoice> RunPdfPageDialog(QWidget* parent,
                                                      const loader::PdfPageQuestion& question);

}  // namespace ui
