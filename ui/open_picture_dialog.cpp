// The open-picture dialog and its preview.
#include "ui/open_picture_dialog.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <exception>

#include "gfx/bmp_decoder.h"
#include "ui/control_colours.h"
#include "ui/file_types_by_name.h"

namespace ui {

namespace {

constexpr int kPreviewSide = 160;

// The first is the one selected when the dialog opens.
QStringList PictureFilters() {
  return {QStringLiteral("Pictures (*.bmp *.png *.jpg *.jpeg *.tif *.tiff)"),
          QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("PNG pictures (*.png)"),
          QStringLiteral("JPEG pictures (*.jpg *.jpeg)"),
          QStringLiteral("TIFF pictures (*.tif *.tiff)")};
}

QImage ToImage(const gfx::Bitmap& picture) {
  QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
  for (int y = 0; y < picture.Height(); ++y) {
    const gfx::Colour* row = picture.Row(y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < picture.Width(); ++x) {
      out[x] = ToQRgb(row[x]);
    }
  }
  return image;
}

}  // namespace

OpenPictureDialog::OpenPictureDialog(QWidget* parent)
    : QFileDialog(parent), preview_(new QLabel(this)) {
  UseFileTypesByName(*this);
  setNameFilters(PictureFilters());
  selectNameFilter(PictureFilters().constFirst());
  // Cameras and scanners name their files in capitals (IMG_0001.JPG, SCAN.TIF).
  setFilter(filter() & ~QDir::CaseSensitive);
  setOption(QFileDialog::DontUseNativeDialog);
  setAcceptMode(QFileDialog::AcceptOpen);
  setFileMode(QFileDialog::ExistingFile);
  setSizeGripEnabled(true);
  preview_->setObjectName(QStringLiteral("preview"));
  preview_->setFixedSize(kPreviewSide, kPreviewSide);
  preview_->setAlignment(Qt::AlignCenter);
  preview_->setFrameShape(QFrame::StyledPanel);
  // The widget dialog lays itself out on a grid whose second row holds the file list; the
  // preview takes a column of its own to the right of it.
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->addWidget(preview_, 1, 3);
  connect(this, &QFileDialog::currentChanged, this, &OpenPictureDialog::ShowPreview);
}

void OpenPictureDialog::ShowPreview(const QString& path) {
  preview_->clear();
  if (!QFileInfo(path).isFile()) return;
  try {
    const gfx::Bitmap thumbnail = gfx::LoadBmpThumbnail(QFile::encodeName(path).toStdString(),
                                                        {kPreviewSide - 4, kPreviewSide - 4});
    if (!thumbnail.Empty()) preview_->setPixmap(QPixmap::fromImage(ToImage(thumbnail)));
  } catch (const std::exception&) {
    // An unreadable file simply has no preview; opening it reports the error.
  }
}

std::optional<std::string> RunOpenPictureDialog(QWidget* parent) {
  OpenPictureDialog dialog(parent);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

}  // namespace ui
