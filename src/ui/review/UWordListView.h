#pragma once
// The review dialog's left list: a virtual report list of the unknown words that draws its own
// cells (the word, "k of n" on the row whose instance the preview shows, the sample with the
// word marked), offers the word's suggestions in a tip over the marked word, finds a row from
// what the user types, and keeps the selection across a re-sort.

#include "model/UZVSpellerClasses.h"
#include "ui/review/USuggestionTip.h"
#include "ui/review/UWordListColors.h"

#include <QElapsedTimer>
#include <QTreeView>
#include <functional>

namespace review {

class TWordListView : public QTreeView {
  Q_OBJECT
public:
  // The word shown in a row, or nil for a row outside the word list.
  using TWordAt = std::function<TUnknownWord*(int aRow)>;

  explicit TWordListView(QWidget* aParent = nullptr);

  void SetWordSource(TWordAt aWordAt) { FWordAt = std::move(aWordAt); }
  TUnknownWord* WordAt(int aRow) const { return FWordAt ? FWordAt(aRow) : nullptr; }
  // The column that holds the sort key (its cells are tinted), -1 for none; with the Instances
  // column the type-ahead compares instance counts.
  void SetSortColumn(int aColumn);
  int SortColumn() const { return FSortColumn; }
  // Colour depth of the screen: below 15 bits the sort column's text is blue.
  void SetBitsPerPixel(int aBits) { FBitsPerPixel = aBits; }
  // The preview's instance number, and whether the preview follows this list's focused row.
  void SetShownInstance(int aInstance, bool aFollowsThisList);
  int ShownInstance() const { return FShownInstance; }
  bool PreviewFollows() const { return FPreviewFollows; }
  // The speller whose suggestions the tip shows; they are kept per word while the list lives.
  void SetSpeller(IZVSpellerPtr aSpeller) { FSuggestions->SetSpeller(std::move(aSpeller)); }

  // Runs aSort (which reorders the rows) and then selects the words that were selected before,
  // makes the focused word focused again and scrolls it into view.
  void KeepSelectionAcross(const std::function<void()>& aSort);

  // The row at the top of the list and the number of rows at least partly shown.
  int TopRow() const;
  int VisibleRowCount() const;
  const THotRects& HotRects() const { return FHotRects; }
  THotRects& HotRects() { return FHotRects; }
  const TSuggestionTip& Tip() const { return FTip; }
  const TListColors& Colors() const { return FColors; }
  TSuggestionSource& Suggestions() { return *FSuggestions; }

  void keyboardSearch(const QString& aSearch) override;

Q_SIGNALS:
  // A column header was clicked.
  void ColumnClicked(int aColumn);

protected:
  void mouseMoveEvent(QMouseEvent* aEvent) override;
  bool viewportEvent(QEvent* aEvent) override;
  void changeEvent(QEvent* aEvent) override;

private:
  QString RowCaption(int aRow) const;
  bool OverMarkedWord(QPoint aPoint) const;
  void ShowTip(const QPoint& aGlobalPos, int aRow);
  void SuggestionsReady(const QString& aWord);

  TWordAt FWordAt;
  int FSortColumn = -1;
  int FBitsPerPixel = 32;
  int FShownInstance = 0;
  bool FPreviewFollows = false;
  TListColors FColors;
  THotRects FHotRects;
  TSuggestionTip FTip;
  TSuggestionSource* FSuggestions = nullptr;
  QString FTyped;               // what the user typed so far for the type-ahead
  QElapsedTimer FTypedClock;
};

}  // namespace review
