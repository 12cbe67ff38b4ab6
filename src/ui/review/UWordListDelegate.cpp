/*
 * Collects from the view what a cell's look depends on, lets PaintWordListCell draw it, and files
 * the returned area of the marked word with the view for the tip's pointer test.
 */
#include "ui/review/UWordListDelegate.h"

#include "ui/review/UUnknownWordsModel.h"
#include "ui/review/UWordListPainter.h"
#include "ui/review/UWordListView.h"

TWordListDelegate::TWordListDelegate(TWordListView* aView) : QStyledItemDelegate(aView), FView(aView) {}

void TWordListDelegate::paint(QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const {
  const int row = aIndex.row();
  const bool focused = FView->FocusedRow() == row;
  TWordListCell cell;
  cell.Word = FView->WordAt(row);
  cell.Column = aIndex.column();
  cell.Focused = focused;
  cell.Selected = aOption.state.testFlag(QStyle::State_Selected);
  cell.ListHasFocus = FView->hasFocus();
  cell.ShowsInstance = focused && FView->PreviewFollows();
  cell.Instance = FView->ShownInstance();
  cell.SortColumn = aIndex.column() == TWordListView::ColumnOf(FView->SortKey());
  cell.BitsPerPixel = FView->BitsPerPixel();
  const QRect hot = PaintWordListCell(*aPainter, aOption.rect, aOption.font, FView->Colors(), cell);
  // Other columns return an empty rectangle; recording it would overwrite the area that the Sample
  // cell left for the same row.
  if (cell.Column == TUnknownWordsModel::ColSample)
    FView->HotRects().Record(row, FView->TopRow(), FView->VisibleRowCount(), hot);
}
