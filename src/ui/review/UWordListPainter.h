#pragma once
// The drawing of one cell of the review dialog's word list: the word, its instances ("k of n" on
// the row whose instance the preview shows) and the sample of its target with the word marked.

#include "ui/review/UUnknownWordsModel.h"
#include "ui/review/UWordListColors.h"

#include <QRect>

class QFont;
class QPainter;
class TUnknownWord;

// What the painter needs to know of one cell.
struct TWordListCell {
  const TUnknownWord* Word = nullptr;  // nil for a row past the word list ("???")
  int Column = TUnknownWordsModel::ColWord;
  bool Focused = false;  // the list's current row
  bool Selected = false;
  bool ListHasFocus = false;
  // The instance the preview shows belongs to this row (its focused row, while the preview follows
  // this list); Instance is then the preview's 1-based instance number.
  bool ShowsInstance = false;
  int Instance = 0;
  bool SortColumn = false;  // the cell lies in the column of the sort key
  int BitsPerPixel = 32;
};

// Paints the cell into aRect with aFont. Returns the area of the marked word (for the suggestion
// tip), or an empty rectangle when the cell has none.
QRect PaintWordListCell(QPainter& aPainter, const QRect& aRect, const QFont& aFont, const TListColors& aColors,
                        const TWordListCell& aCell);
