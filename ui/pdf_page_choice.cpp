// The PDF page dialog's resolution row and how it follows the page and the resolution.
#include "ui/pdf_page_choice.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

#include "ui/page_dialog.h"

namespace ui {
namespace {

// The listed pages' sizes at `dpi`; only the selected page's refusal is shown, so the rows
// never ask for the free memory.
PageListModel::PageSize SizesAt(const loader::PdfPageQuestion& question, int dpi) {
  // The lambda keeps `question` by reference and the page model keeps the function for its life,
  // so the question must outlive the dialog, as the header requires.
  return [&question, dpi](int page) { return question.pixelSize(page, dpi); };
}

}  // namespace

PdfResolutionField::PdfResolutionField(PageDialog& dialog, const loader::PdfPageQuestion& question)
    : QObject(&dialog),
      dialog_(dialog),
      question_(question),
      resolution_(new QSpinBox(&dialog)),
      pictureSize_(new QLabel(&dialog)) {
  resolution_->setObjectName(QStringLiteral("resolution"));
  resolution_->setRange(loader::kMinPdfDpi, loader::kMaxPdfDpi);
  resolution_->setValue(loader::kStartPdfDpi);
  resolution_->setSuffix(tr(" dpi"));
  pictureSize_->setObjectName(QStringLiteral("pictureSize"));

  auto* row = new QHBoxLayout();
  row->addWidget(resolution_);
  row->addWidget(pictureSize_, 1);
  // The spin box and its size label share one row of the dialog's options form; the label takes
  // the stretch, so the spin box keeps its own width.
  dialog.Options()->addRow(tr("Resolution:"), row);

  // Each new resolution first gives the list its sizes at the new dpi, then shows the selected
  // page's size and refusal at that dpi.
  connect(resolution_, &QSpinBox::valueChanged, this, &PdfResolutionField::ResolutionChanged);
  connect(&dialog, &PageDialog::PageSelected, this, &PdfResolutionField::ShowPictureSize);
  // Called once here so that the label and refusal match the first selected page at kStartPdfDpi
  // before any signal arrives.
  ShowPictureSize();
}

int PdfResolutionField::Dpi() const { return resolution_->value(); }

void PdfResolutionField::ResolutionChanged() {
  dialog_.Pages()->SetPageSize(SizesAt(question_, Dpi()));
  ShowPictureSize();
}

void PdfResolutionField::ShowPictureSize() {
  const loader::PdfPictureSize size = question_.pictureSize(dialog_.SelectedPage(), Dpi());
  // A size with a zero or negative side counts as unknown, and the label is emptied instead of
  // showing it.
  const bool known = size.pixels.width > 0 && size.pixels.height > 0;
  pictureSize_->setText(
      known ? tr("%1 \u00D7 %2 pixels").arg(size.pixels.width).arg(size.pixels.height) : QString());
  // Runs on every page or resolution change, so the previous refusal is always replaced by the
  // current one.
  dialog_.RefuseLoad(QString::fromStdString(size.refusal));
}

std::optional<loader::PdfPageChoice> RunPdfPageDialog(QWidget* parent,
                                                      const loader::PdfPageQuestion& question) {
  // The listed sizes start at kStartPdfDpi, the same value the resolution field starts with, so
  // list and field agree before any change.
  PageDialog dialog(parent, question.pageCount, SizesAt(question, loader::kStartPdfDpi),
                    question.thumbnail);
  dialog.Pages()->SetThumbnailBound(question.thumbnailBound);
  dialog.AddPageNumberField();
  // Parented to the dialog, so it is destroyed with it; the pointer is still valid after exec
  // because the dialog lives until the function returns.
  const auto* resolution = new PdfResolutionField(dialog, question);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return loader::PdfPageChoice{dialog.SelectedPage(), resolution->Dpi()};
}

}  // namespace ui
