// The page dialog: asks which page of a multi-page picture file to load.
//
// It lists every page with its number, its pixel size and a thumbnail made only for the rows on
// screen (PageListModel). Page 1 is selected when it opens; Enter (or a double click) loads the
// selected page and Esc cancels. Callers with more to ask (a document format that renders its
// pages at a chosen resolution, or wants a page number typed for a long document) add their own
// rows to Options(), move the selection with SelectPage() and change the listed sizes with
// Pages()->SetPages().
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "loader/picture_loader.h"

class QFormLayout;
class QListView;

namespace ui {

class PageListModel;

class PageDialog : public QDialog {
  Q_OBJECT
 public:
  using Thumbnail = std::function<gfx::Bitmap(int, gfx::Size)>;

  static constexpr int kThumbnailSide = 96;

  PageDialog(QWidget* parent, const std::vector<loader::PageInfo>& pages,
             const Thumbnail& thumbnail);

  // The 0-based page selected now.
  int SelectedPage() const;
  // Selects page `index` and scrolls to it.
  void SelectPage(int index);

  QListView* List() const { return list_; }
  PageListModel* Pages() const { return model_; }
  // Rows of further settings, shown between the list and the buttons; empty by default.
  QFormLayout* Options() const { return options_; }

 private:
  bool RowOnScreen(int row) const;

  QListView* list_;
  PageListModel* model_;
  QFormLayout* options_;
};

// Runs the dialog modally over `parent`: the chosen 0-based page, or nothing on cancel.
std::optional<int> RunPageDialog(QWidget* parent, const std::vector<loader::PageInfo>& pages,
                                 const PageDialog::Thumbnail& thumbnail);

}  // namespace ui
