// The open-picture dialog and its preview.
#include "ui/open_picture_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>

#include "ui/control_colours.h"
#include "ui/file_types_by_name.h"

namespace ui {

namespace {

constexpr int kPreviewSide = 160;
// How often a finished preview is looked for while one is being computed.
constexpr int kCollectMs = 15;

// The first is the one selected when the dialog opens.
QStringList PictureFilters() {
  return {QStringLiteral("Pictures (*.bmp *.png *.jpg *.jpeg *.tif *.tiff *.pdf)"),
          QStringLiteral("Bitmaps (*.bmp)"),
          QStringLiteral("PNG pictures (*.png)"),
          QStringLiteral("JPEG pictures (*.jpg *.jpeg)"),
          QStringLiteral("TIFF pictures (*.tif *.tiff)"),
          QStringLiteral("PDF documents (*.pdf)")};
}

}  // namespace

// What the dialog and a preview thread share: the thread may outlive the dialog, so it holds
// this record, never the dialog.
struct OpenPictureDialog::PreviewJob {
  std::stop_source stop;
  double pixelRatio = 1;  // the preview's device pixel ratio, set before the thread starts
  std::mutex mutex;
  bool done = false;      // guarded by mutex
  gfx::Bitmap thumbnail;  // guarded by mutex
};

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
  if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    connect(name, &QLineEdit::textChanged, this, &OpenPictureDialog::PreviewTypedName);
  }
  collect_.setInterval(kCollectMs);
  connect(&collect_, &QTimer::timeout, this, &OpenPictureDialog::CollectPreview);
}

OpenPictureDialog::~OpenPictureDialog() { DropPreview(); }

void OpenPictureDialog::ShowPreview(const QString& path) {
  if (path == previewPath_) return;
  DropPreview();
  previewPath_ = path;
  // Asking only for the kind of entry (no content is read) keeps folders and devices out.
  if (!QFileInfo(path).isFile()) return;
  job_ = std::make_shared<PreviewJob>();
  // Made in device pixels, so that it is as sharp as the picture view on a scaled screen.
  job_->pixelRatio = preview_->devicePixelRatioF();
  const int side =
      std::max(1, static_cast<int>(std::lround((kPreviewSide - 4) * job_->pixelRatio)));
  std::thread([job = job_, file = QFile::encodeName(path).toStdString(), limits = limits_, side] {
    // An unreadable file simply has no preview; opening it reports the error.
    gfx::Bitmap thumbnail =
        loader::LoadPicturePreview(file, {side, side}, job->stop.get_token(), limits);
    const std::lock_guard lock(job->mutex);
    job->thumbnail = std::move(thumbnail);
    job->done = true;
  }).detach();
  collect_.start();
}

void OpenPictureDialog::PreviewTypedName(const QString& text) {
  if (text.isEmpty()) return;
  const QFileInfo typed(directory(), text);
  if (typed.isFile()) ShowPreview(typed.absoluteFilePath());
}

void OpenPictureDialog::CollectPreview() {
  if (job_ == nullptr) {
    collect_.stop();
    return;
  }
  gfx::Bitmap thumbnail;
  {
    const std::lock_guard lock(job_->mutex);
    if (!job_->done) return;
    thumbnail = std::move(job_->thumbnail);
  }
  const double ratio = job_->pixelRatio;
  job_.reset();
  collect_.stop();
  if (thumbnail.Empty()) return;
  QPixmap pixmap = QPixmap::fromImage(ToQImage(thumbnail));
  pixmap.setDevicePixelRatio(ratio);
  preview_->setPixmap(pixmap);
}

void OpenPictureDialog::DropPreview() {
  if (job_ != nullptr) job_->stop.request_stop();
  job_.reset();
  collect_.stop();
  previewPath_.clear();
  preview_->clear();
}

std::optional<std::string> RunOpenPictureDialog(QWidget* parent, const QString& folder) {
  OpenPictureDialog dialog(parent);
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) dialog.setDirectory(folder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

}  // namespace ui
