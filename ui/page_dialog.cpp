// The page dialog's layout and keys.
#include "ui/page_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <stop_token>

#include "ui/message_boxes.h"

namespace ui {

// The file callback cannot be stopped midway, so the wrapper ignores the stop token. The page
// sizes shown come from each PageInfo's width and height.
PageDialog::PageDialog(QWidget* parent, const std::vector<loader::PageInfo>& pages,
                       const FileThumbnail& thumbnail)
    : PageDialog(parent, new PageListModel(
                             pages,
                             [thumbnail](int page, gfx::Size maxSize, std::stop_token) {
                               return thumbnail(page, maxSize);
                             },
                             QSize(kThumbnailSide, kThumbnailSide), nullptr)) {}

PageDialog::PageDialog(QWidget* parent, int pageCount, const PageSize& size,
                       const Thumbnail& thumbnail)
    : PageDialog(parent, new PageListModel(pageCount, size, thumbnail,
                                           QSize(kThumbnailSide, kThumbnailSide), nullptr)) {}

// The model comes in without a parent and is adopted by the dialog just below, so the dialog
// deletes it.
PageDialog::PageDialog(QWidget* parent, PageListModel* model)
    : QDialog(parent),
      list_(new QListView(this)),
      model_(model),
      options_(new QFormLayout()),
      refusal_(new QLabel(this)),
      load_(nullptr) {
  model_->setParent(this);
  setWindowTitle(QString::fromUtf8(kApplicationTitle));
  setSizeGripEnabled(true);
  list_->setObjectName(QStringLiteral("pages"));
  list_->setModel(model_);
  list_->setIconSize(QSize(kThumbnailSide, kThumbnailSide));
  list_->setUniformItemSizes(true);  // no row is measured before it is shown
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSpacing(2);
  // Before making a thumbnail, the model asks whether its row is in the list's viewport. Rows that
  // have scrolled away are skipped and asked for again when they come back.
  model_->SetRowShown([this](int row) { return RowOnScreen(row); });
  // The ratio is read each time a thumbnail starts, so thumbnails made after a move to another
  // screen use that screen's ratio.
  model_->SetPixelRatio([this] { return list_->devicePixelRatioF(); });
  connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) emit PageSelected(current.row());
          });

  refusal_->setObjectName(QStringLiteral("refusal"));
  refusal_->setWordWrap(true);
  refusal_->hide();

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // Enter and a double click both go through the overridden accept(), which checks this button's
  // enabled state, so a refusal blocks every way of confirming.
  load_ = buttons->button(QDialogButtonBox::Ok);
  load_->setText(tr("Load"));
  load_->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListView::doubleClicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(options_);
  layout->addWidget(refusal_);
  layout->addWidget(buttons);
  resize(360, 480);

  // With no pages, index 0 is invalid and nothing is selected; SelectedPage() then still returns
  // 0.
  SelectPage(0);
  list_->setFocus();
}

int PageDialog::SelectedPage() const {
  const QModelIndex current = list_->currentIndex();
  // No current row (an empty list) reads as page 0.
  return current.isValid() ? current.row() : 0;
}

void PageDialog::SelectPage(int index) {
  const QModelIndex row = model_->index(index);
  // An index past the last page, or a negative one, is ignored.
  if (!row.isValid()) return;
  list_->setCurrentIndex(row);
  list_->scrollTo(row);
}

void PageDialog::AddPageNumberField() {
  // A second call does nothing, so the row is never added twice.
  if (pageNumber_ != nullptr) return;
  const int count = model_->rowCount();
  pageNumber_ = new QSpinBox(this);
  pageNumber_->setObjectName(QStringLiteral("pageNumber"));
  // With zero pages the range is still 1 to 1, while the suffix reads "of 0".
  pageNumber_->setRange(1, std::max(count, 1));
  pageNumber_->setSuffix(tr(" of %1").arg(count));
  pageNumber_->setValue(SelectedPage() + 1);
  options_->addRow(tr("Page:"), pageNumber_);
  // The field counts from 1 and the list from 0: typing 3 selects row 2.
  connect(pageNumber_, &QSpinBox::valueChanged, this, [this](int page) { SelectPage(page - 1); });
  connect(this, &PageDialog::PageSelected, pageNumber_, [this](int page) {
    // Blocked so that setting the value does not fire valueChanged and select the same page again.
    const QSignalBlocker quiet(pageNumber_);
    pageNumber_->setValue(page + 1);
  });
}

void PageDialog::RefuseLoad(const QString& reason) {
  refusal_->setText(reason);
  // An empty reason hides the label and enables Load again.
  refusal_->setVisible(!reason.isEmpty());
  load_->setEnabled(reason.isEmpty());
}

void PageDialog::accept() {
  if (load_->isEnabled()) QDialog::accept();
}

void PageDialog::done(int result) {
  // done() is reached by Load, Cancel, Esc and closing the window alike. The model stops before
  // the dialog closes, so no further thumbnail is started.
  model_->StopThumbnails();
  QDialog::done(result);
}

bool PageDialog::RowOnScreen(int row) const {
  // A hidden list has no row on screen, so nothing is made before the dialog is shown.
  return list_->isVisible() &&
         list_->visualRect(model_->index(row)).intersects(list_->viewport()->rect());
}

std::optional<int> RunPageDialog(QWidget* parent, const std::vector<loader::PageInfo>& pages,
                                 const PageDialog::FileThumbnail& thumbnail) {
  PageDialog dialog(parent, pages, thumbnail);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.SelectedPage();
}

}  // namespace ui
