/*
 * Collects what one cell needs from the model and the list's shared paint state, and leaves the
 * drawing to PaintWordListCell. The state is read afresh at each paint, so it must be current
 * before painting starts.
 */
#include "ui/review/UWordListDelegate.h"

#include "ui/review/UUnknownWordsModel.h"
#include "ui/review/UWordListPainter.h"

TWordListDelegate::TWordListDelegate(const TUnknownWordsModel& aModel, const TWordListPaintState& aState,
                                     QObject* aParent)
    : QStyledItemDelegate(aParent), FModel(aModel), FState(aState) {}

void TWordListDelegate::paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
                              const QModelIndex& aIndex) const {
  const int row = aIndex.row();
  const bool focused = FState.FocusedRow == row;
  TWordListCell cell;
  cell.Word = FModel.WordAt(row);
  cell.Column = aIndex.column();
  cell.Focused = focused;
  cell.Selected = aOption.state.testFlag(QStyle::State_Selected);
  cell.ListHasFocus = FState.ListHasFocus;
  cell.ShowsInstance = focused && FState.PreviewFollows;
  cell.Instance = FState.ShownInstance;
  cell.SortColumn = aIndex.column() == FState.SortColumn;
  cell.BitsPerPixel = FState.BitsPerPixel;
  const QRect hot = PaintWordListCell(*aPainter, aOption.rect, aOption.font, FState.Colors, cell);
  // Restricted to the Sample column because a row has one slot, which the row's other cells would
  // otherwise overwrite.
  if (cell.Column == TUnknownWordsModel::ColSample) FHotRects.Record(row, FState.TopRow, FState.VisibleRows, hot);
}
