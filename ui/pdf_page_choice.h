// The page dialog asking for a page of a PDF document and the resolution to render it at.
//
// Beside the pages (their thumbnails made by the render helper for the rows on screen) and a
// page-number field, the dialog gets a resolution field in dots per inch with the picture size
// it gives the selected page next to it; the listed sizes follow the resolution. A page and
// resolution whose picture the loader would refuse (past the pixel limit, or more memory than
// the system has left) cannot be confirmed, and the dialog shows the loader's reason.
#pragma once

#include <QObject>
#include <optional>

#include "loader/pdf_questions.h"

class QLabel;
class QSpinBox;

namespace ui {

class PageDialog;

// The resolution row of a page dialog over a PDF document; owned by the dialog.
class PdfResolutionField : public QObject {
  Q_OBJECT
 public:
  // `question` must outlive the dialog.
  PdfResolutionField(PageDialog& dialog, const loader::PdfPageQuestion& question);

  int Dpi() const;

 private:
  void ResolutionChanged();
  void ShowPictureSize();

  PageDialog& dialog_;
  const loader::PdfPageQuestion& question_;
  QSpinBox* resolution_;
  QLabel* pictureSize_;
};

// Runs the page dialog over `parent` for a PDF document: the page and resolution chosen, or
// nothing on cancel.
std::optional<loader::PdfPageChoice> RunPdfPageDialog(QWidget* parent,
                                                      const loader::PdfPageQuestion& question);

}  // namespace ui
