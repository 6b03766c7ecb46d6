// The PDF page dialog's controls and how they follow each other.
#include "ui/pdf_page_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/control_colours.h"

namespace ui {
namespace {

// Used both as the icon size in the list and as the size asked of the thumbnail source, so the
// made pictures need no scaling to fit.
constexpr int kThumbnailSide = 128;

// Converts row by row: each gfx::Colour goes through ToQRgb into the RGB32 scanline, which holds
// one QRgb per pixel.
QPixmap ToPixmap(const gfx::Bitmap& picture) {
  QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
  for (int y = 0; y < picture.Height(); ++y) {
    const gfx::Colour* row = picture.Row(y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < picture.Width(); ++x) out[x] = ToQRgb(row[x]);
  }
  return QPixmap::fromImage(image);
}

}  // namespace

PdfPageDialog::PdfPageDialog(QWidget* parent, const loader::PdfPageQuestion& question)
    : QDialog(parent),
      question_(question),
      pages_(new QListWidget(this)),
      pageNumber_(new QSpinBox(this)),
      resolution_(new QSpinBox(this)),
      pictureSize_(new QLabel(this)),
      refusal_(new QLabel(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)),
      thumbnailAsked_(static_cast<std::size_t>(question.pageCount), false) {
  setWindowTitle(QStringLiteral("Choose a PDF page"));
  setObjectName(QStringLiteral("pdfPageDialog"));
  pages_->setObjectName(QStringLiteral("pages"));
  pages_->setViewMode(QListView::IconMode);
  pages_->setIconSize({kThumbnailSide, kThumbnailSide});
  // Each grid cell is 16 pixels wider than the icon and 28 taller, leaving room for the page
  // number under it.
  pages_->setGridSize({kThumbnailSide + 16, kThumbnailSide + 28});
  pages_->setMovement(QListView::Static);
  pages_->setResizeMode(QListView::Adjust);
  pages_->setUniformItemSizes(true);
  // Wide enough for three grid columns plus 24 pixels, and tall enough for one row of thumbnails.
  pages_->setMinimumSize(3 * (kThumbnailSide + 16) + 24, kThumbnailSide + 48);
  // Every row starts with this white square and its 1-based page number; ShowVisibleThumbnails
  // replaces the icon once the row has been in view.
  QPixmap blank(kThumbnailSide, kThumbnailSide);
  blank.fill(Qt::white);
  for (int i = 0; i < question.pageCount; ++i) {
    pages_->addItem(new QListWidgetItem(QIcon(blank), QString::number(i + 1)));
  }

  pageNumber_->setObjectName(QStringLiteral("pageNumber"));
  // The page field counts from 1 while list rows count from 0; the handlers below and Choice
  // convert between them.
  pageNumber_->setRange(1, question.pageCount);
  pageNumber_->setSuffix(QStringLiteral(" of %1").arg(question.pageCount));
  resolution_->setObjectName(QStringLiteral("resolution"));
  resolution_->setRange(loader::kMinPdfDpi, loader::kMaxPdfDpi);
  resolution_->setValue(loader::kStartPdfDpi);
  resolution_->setSuffix(QStringLiteral(" dpi"));
  pictureSize_->setObjectName(QStringLiteral("pictureSize"));
  refusal_->setObjectName(QStringLiteral("refusal"));
  refusal_->setWordWrap(true);

  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("Page:"), pageNumber_);
  fields->addRow(QStringLiteral("Resolution:"), resolution_);
  fields->addRow(QStringLiteral("Picture size:"), pictureSize_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_, 1);
  layout->addLayout(fields);
  layout->addWidget(refusal_);
  layout->addWidget(buttons_);
  buttons_->button(QDialogButtonBox::Ok)->setDefault(true);

  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(pages_, &QListWidget::currentRowChanged, this, [this](int row) {
    // A row of -1 means no current row and is ignored; setting the page field to the row it
    // already matches emits nothing, so the two handlers do not call each other endlessly.
    if (row >= 0) pageNumber_->setValue(row + 1);
  });
  connect(pageNumber_, &QSpinBox::valueChanged, this, [this](int page) {
    pages_->setCurrentRow(page - 1);
    // Scrolling moves the vertical scroll bar, whose handler then asks for the thumbnails now in
    // view.
    pages_->scrollToItem(pages_->item(page - 1));
    UpdateSize();
  });
  connect(resolution_, &QSpinBox::valueChanged, this, [this] { UpdateSize(); });
  connect(pages_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this] { ShowVisibleThumbnails(); });
  pages_->setCurrentRow(0);
  // setRange has already clamped the page field to 1 and the resolution was set before its handler
  // was connected, so no signal fired: the first size is shown by this direct call.
  UpdateSize();
  // Thumbnails are asked for once the list has its size and shows its first row.
  QTimer::singleShot(0, this, [this] { ShowVisibleThumbnails(); });
}

loader::PdfPageChoice PdfPageDialog::Choice() const {
  // Turns the 1-based page field into a 0-based page index.
  return {pageNumber_->value() - 1, resolution_->value()};
}

void PdfPageDialog::ShowVisibleThumbnails() {
  const QRect visible = pages_->viewport()->rect();
  for (int i = 0; i < pages_->count(); ++i) {
    // The flag is set before the call, so each page is asked for at most once, even when its
    // thumbnail comes back empty and the white square stays.
    if (thumbnailAsked_[static_cast<std::size_t>(i)]) continue;
    QListWidgetItem* item = pages_->item(i);
    // visualItemRect is in viewport coordinates, the same as the viewport's rect, so this keeps
    // only rows at least partly on screen.
    if (!pages_->visualItemRect(item).intersects(visible)) continue;
    thumbnailAsked_[static_cast<std::size_t>(i)] = true;
    // Made on this thread, so the dialog waits for each thumbnail of the rows coming into view.
    const gfx::Bitmap thumbnail = question_.thumbnail(i, {kThumbnailSide, kThumbnailSide});
    if (!thumbnail.Empty()) item->setIcon(QIcon(ToPixmap(thumbnail)));
  }
}

void PdfPageDialog::UpdateSize() {
  const loader::PdfPictureSize size = question_.pictureSize(Choice().page, Choice().dpi);
  pictureSize_->setText(
      QStringLiteral("%1 x %2 pixels").arg(size.pixels.width).arg(size.pixels.height));
  refusal_->setText(QString::fromStdString(size.refusal));
  refusal_->setVisible(!size.refusal.empty());
  // A refusal shows its reason and disables Ok, so that choice cannot be confirmed until the page
  // or resolution changes.
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(size.refusal.empty());
}

std::optional<loader::PdfPageChoice> RunPdfPageDialog(QWidget* parent,
                                                      const loader::PdfPageQuestion& question) {
  PdfPageDialog dialog(parent, question);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The choice is read while the dialog still exists, before it goes out of scope.
  return dialog.Choice();
}

}  // namespace ui
