// The page dialog: asks which page of a multi-page picture file or document to load.
//
// It lists every page with its number, its pixel size and a thumbnail made only for the rows on
// screen, off the window thread, at the list's device pixel ratio (PageListModel); closing the
// dialog stops the thumbnail being made. Page 1 is selected when it opens; Enter (or a double
// click) loads the selected page and Esc cancels. Callers with more to ask (a document rendered at
// a chosen resolution) add their own rows to Options(), follow the selection through
// PageSelected(), change the listed sizes with Pages()->SetPageSize() and refuse a choice the
// loader would refuse with RefuseLoad(). A long document can add a field where the page number is
// typed.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "loader/picture_loader.h"
#include "ui/page_list_model.h"

class QFormLayout;
class QLabel;
class QListView;
class QPushButton;
class QSpinBox;

namespace ui {

class PageDialog : public QDialog {
  Q_OBJECT
 public:
  // A file's page thumbnail, which cannot be stopped midway (a late one is dropped).
  using FileThumbnail = std::function<gfx::Bitmap(int, gfx::Size)>;
  using Thumbnail = PageListModel::Thumbnail;
  using PageSize = PageListModel::PageSize;

  static constexpr int kThumbnailSide = 96;

  PageDialog(QWidget* parent, const std::vector<loader::PageInfo>& pages,
             const FileThumbnail& thumbnail);
  PageDialog(QWidget* parent, int pageCount, const PageSize& size, const Thumbnail& thumbnail);

  // The 0-based page selected now.
  int SelectedPage() const;
  // Selects page `index` and scrolls to it.
  void SelectPage(int index);

  // Adds the "Page:" row, a field where the page number can be typed ("3 of 250"); it follows the
  // selection and the selection follows it.
  void AddPageNumberField();
  // While `reason` is not empty, the dialog shows it and cannot be confirmed.
  void RefuseLoad(const QString& reason);

  // Loads the selected page unless the load is refused.
  void accept() override;
  // Stops the thumbnails as the dialog closes, whichever way.
  void done(int result) override;

  QListView* List() const { return list_; }
  PageListModel* Pages() const { return model_; }
  // Rows of further settings, shown between the list and the buttons; empty by default.
  QFormLayout* Options() const { return options_; }
  QPushButton* LoadButton() const { return load_; }

 signals:
  // The selection moved to 0-based page `page`.
  void PageSelected(int page);

 private:
  PageDialog(QWidget* parent, PageListModel* model);
  bool RowOnScreen(int row) const;

  QListView* list_;
  PageListModel* model_;
  QFormLayout* options_;
  QLabel* refusal_;
  QPushButton* load_;
  QSpinBox* pageNumber_ = nullptr;
};

// Runs the dialog modally over `parent`: the chosen 0-based page, or nothing on cancel.
std::optional<int> RunPageDialog(QWidget* parent, const std::vector<loader::PageInfo>& pages,
                                 const PageDialog::FileThumbnail& thumbnail);

}  // namespace ui
