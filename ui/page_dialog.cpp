// The page dialog's layout and keys.
#include "ui/page_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/message_boxes.h"
#include "ui/page_list_model.h"

namespace ui {

PageDialog::PageDialog(QWidget* parent, const std::vector<loader::PageInfo>& pages,
                       const Thumbnail& thumbnail)
    : QDialog(parent),
      list_(new QListView(this)),
      model_(new PageListModel(pages, thumbnail, QSize(kThumbnailSide, kThumbnailSide), this)),
      options_(new QFormLayout()) {
  setWindowTitle(QString::fromUtf8(kApplicationTitle));
  setSizeGripEnabled(true);
  list_->setObjectName(QStringLiteral("pages"));
  list_->setModel(model_);
  list_->setIconSize(QSize(kThumbnailSide, kThumbnailSide));
  list_->setUniformItemSizes(true);  // no row is measured before it is shown
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSpacing(2);
  model_->SetRowShown([this](int row) { return RowOnScreen(row); });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* load = buttons->button(QDialogButtonBox::Ok);
  load->setText(tr("Load"));
  load->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListView::doubleClicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(options_);
  layout->addWidget(buttons);
  resize(360, 480);

  SelectPage(0);
  list_->setFocus();
}

int PageDialog::SelectedPage() const {
  const QModelIndex current = list_->currentIndex();
  return current.isValid() ? current.row() : 0;
}

void PageDialog::SelectPage(int index) {
  const QModelIndex row = model_->index(index);
  if (!row.isValid()) return;
  list_->setCurrentIndex(row);
  list_->scrollTo(row);
}

bool PageDialog::RowOnScreen(int row) const {
  return list_->isVisible() &&
         list_->visualRect(model_->index(row)).intersects(list_->viewport()->rect());
}

std::optional<int> RunPageDialog(QWidget* parent, const std::vector<loader::PageInfo>& pages,
                                 const PageDialog::Thumbnail& thumbnail) {
  PageDialog dialog(parent, pages, thumbnail);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.SelectedPage();
}

}  // namespace ui
