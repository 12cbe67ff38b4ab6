#include "ui/review/UWordListView.h"

#include "ui/review/UUnknownWordsModel.h"
#include "ui/review/UWordListDelegate.h"

#include <QHeaderView>
#include <QItemSelectionModel>

TWordListView::TWordListView(TUnknownWordsModel* aModel, QWidget* aParent)
    : QTreeView(aParent), FModel(aModel), FDelegate(new TWordListDelegate(this)) {
  setObjectName(QStringLiteral("WordListView"));
  setModel(aModel);
  setItemDelegate(FDelegate);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setContextMenuPolicy(Qt::CustomContextMenu);

  QHeaderView* const head = header();
  head->setStretchLastSection(true);
  head->setSectionsMovable(false);
  head->setMinimumSectionSize(40);
  head->resizeSection(TUnknownWordsModel::ColWord, 100);
  head->resizeSection(TUnknownWordsModel::ColInstances, 68);
  // The header watch: a divider dragged or double-clicked asks for a refit.
  connect(head, &QHeaderView::sectionResized, this, [this] {
    if (!FRefitting) RequestRefit();
  });
  connect(head, &QHeaderView::sectionHandleDoubleClicked, this, [this] { RequestRefit(); });
}

void TWordListView::RefitColumns() {
  // The last column stretches over the width the others leave; make the header lay out again.
  // The sections this moves are not a divider the user moved: they must not ask for another
  // refit, or the idle update would refit for ever.
  QHeaderView* const head = header();
  FRefitting = true;
  head->setStretchLastSection(false);
  head->setStretchLastSection(true);
  FRefitting = false;
}

void TWordListView::IdleUpdate() {
  const int focused = FocusedRow();
  if (SelectedCount() <= 1 && FModel->rowCount() > 0 && focused >= 0 && !selectionModel()->isRowSelected(focused, {})) {
    ClearSelection();
    SelectRow(focused, false);
  }
  const int width = viewport()->width();
  if (width != FLastWidth || FDoListResize) {
    FLastWidth = width;
    FDoListResize = false;
    RefitColumns();
  }
}

int TWordListView::FocusedRow() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() : -1;
}

int TWordListView::SelectedCount() const {
  int count = 0;
  for (const QItemSelectionRange& range : selectionModel()->selection()) count += range.height();
  return count;
}

void TWordListView::SelectRow(int aRow, bool aMakeCurrent) {
  const QModelIndex index = FModel->index(aRow, 0);
  if (aMakeCurrent) selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TWordListView::SelectOnly(int aRow) {
  ClearSelection();
  SelectRow(aRow, true);
  scrollTo(FModel->index(aRow, 0));
}

void TWordListView::ClearSelection() { selectionModel()->clearSelection(); }
