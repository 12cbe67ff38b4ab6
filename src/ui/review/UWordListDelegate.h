#pragma once
// Draws the cells of the review's left list: the word, its instances ("k of n" on the focused row
// while the preview follows the list) and the Sample excerpt with its word underlined, in the
// list's colours with the sort column tinted. It keeps the areas of the marked words it drew (its
// hot rectangles), where the suggestion tip looks for them.

#include "ui/review/USuggestionTip.h"
#include "ui/review/UWordListColors.h"

#include <QStyledItemDelegate>

class TUnknownWordsModel;

// What the cells need to know of the list as a whole; the list gathers it before it paints.
struct TWordListPaintState {
  int FocusedRow = -1;
  bool ListHasFocus = false;
  // The preview shows instance ShownInstance (1-based) of the focused row's word.
  bool PreviewFollows = false;
  int ShownInstance = 0;
  int SortColumn = -1;  // the column of the sort key, -1 for none
  int BitsPerPixel = 32;
  // The row at the top and the number of rows at least partly shown.
  int TopRow = 0;
  int VisibleRows = 0;
  TListColors Colors;
};

class TWordListDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  // aModel and aState must outlive the delegate.
  TWordListDelegate(const TUnknownWordsModel& aModel, const TWordListPaintState& aState, QObject* aParent);

  void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;

  // The marked words' areas as last drawn.
  const THotRects& HotRects() const { return FHotRects; }

private:
  const TUnknownWordsModel& FModel;
  const TWordListPaintState& FState;
  mutable THotRects FHotRects;  // painting's record of what it drew
};
