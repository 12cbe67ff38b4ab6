#pragma once
// The review's left list ("&Unknown Words"): a report list over the word-list model with three
// columns, multiple whole-row selection and a selection that stays visible without the focus.
// It keeps its last column ("Sample") fitted to its width: a moved or double-clicked divider asks
// for a refit, which the idle update carries out together with the refit after a width change.
// Its delegate draws the cells (the sort column tinted, "k of n" on the row whose instance the
// preview shows, the sample with the word marked); over a marked word it offers the word's
// suggestions in a tip; it finds a row from what the user types; and it keeps the selection
// across a re-sort asked for from the column headers.

#include "model/UZVSpellerClasses.h"
#include "speller/USpellerReview.h"
#include "ui/review/USuggestionTip.h"
#include "ui/review/UWordListColors.h"
#include "ui/review/UWordListDelegate.h"

#include <QElapsedTimer>
#include <QTreeView>
#include <array>
#include <functional>

class TUnknownWordsModel;

class TWordListView : public QTreeView {
  Q_OBJECT
public:
  explicit TWordListView(TUnknownWordsModel* aModel, QWidget* aParent = nullptr);

  TUnknownWordsModel* WordsModel() const { return FModel; }
  // The word shown in a row, or nil.
  TUnknownWord* WordAt(int aRow) const;

  // Lays the columns out again so that "Sample" takes the width the other two leave.
  void RefitColumns();
  // Asks for a refit at the next idle update (FDoListResize).
  void RequestRefit() { FDoListResize = true; }
  // The idle update's part of the list: a lone selection follows the focused word, and the
  // columns are refitted when the width changed or a refit was asked for.
  void IdleUpdate();

  // The user moves the focused row apart from the selection (HandleSelectionWalkKey): until the
  // selection changes otherwise, a lone selection no longer follows the focused row.
  void NoteSelectionWalk();

  // The focused row, or -1.
  int FocusedRow() const;
  int SelectedCount() const;
  // Adds aRow to the selection, making it the focused row first when aMakeCurrent.
  void SelectRow(int aRow, bool aMakeCurrent);
  // Only aRow selected and focused, scrolled into view.
  void SelectOnly(int aRow);
  void ClearSelection();

  // ---- Sorting from the column headers ----
  // The sort state after a click on aColumn: the sort column reverses the order, another column
  // sorts ascending by its key, "Sample" keeps the key.
  static void ColumnClickSort(int aColumn, TSortKey& aSortCol, bool& aSortDesc);
  // The column that shows a sort key, -1 for none.
  static int ColumnOf(TSortKey aSortCol);
  // The key in force: its column's cells are tinted, and with the count the type-ahead compares
  // instance counts.
  void SetSortKey(TSortKey aSortCol);
  TSortKey SortKey() const { return FSortCol; }
  // Runs aSort (which reorders the rows) and then selects the words that were selected before,
  // makes the focused word focused again and scrolls it into view.
  void KeepSelectionAcross(const std::function<void()>& aSort);

  // ---- What the cells show ----
  // Colour depth of the screen: below 15 bits the sort column's text is blue.
  void SetBitsPerPixel(int aBits) { FBitsPerPixel = aBits; }
  int BitsPerPixel() const { return FBitsPerPixel; }
  // The preview's instance number, and whether the preview follows this list's focused row (the
  // row then shows "k of n" and that instance's sample). A change repaints the row.
  void SetShownInstance(int aInstance, bool aFollowsThisList);
  int ShownInstance() const { return FShownInstance; }
  bool PreviewFollows() const { return FPreviewFollows; }
  const TListColors& Colors() const { return FColors; }
  // The row at the top of the list and the number of rows at least partly shown.
  int TopRow() const;
  int VisibleRowCount() const;

  // ---- The suggestion tip ----
  // The speller whose suggestions the tip shows; they are kept per word while the list lives.
  void SetSpeller(IZVSpellerPtr aSpeller) { FSuggestions->SetSpeller(std::move(aSpeller)); }
  // The marked words' areas as the cells last drew them.
  const THotRects& HotRects() const;
  const TSuggestionTip& Tip() const { return FTip; }
  TSuggestionSource& Suggestions() { return *FSuggestions; }

  // The type-ahead: the first row from the top whose word matches what was typed.
  void keyboardSearch(const QString& aSearch) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& aIndex,
                                                       const QEvent* aEvent = nullptr) const override;

Q_SIGNALS:
  // A column header was clicked.
  void ColumnClicked(int aColumn);

protected:
  void mouseMoveEvent(QMouseEvent* aEvent) override;
  bool viewportEvent(QEvent* aEvent) override;
  void changeEvent(QEvent* aEvent) override;
  // Gathers what the cells need of the list (FPaintState), then paints.
  void paintEvent(QPaintEvent* aEvent) override;

private:
  // Sizes the columns the user has not sized by hand: "Word" to its longest word (at least its
  // first width, at most a share of the list's width), "Instances" to what its title needs in the
  // font (at least its first width), also narrower again when the font shrinks.
  void FitColumns();
  int LongestWordWidth() const;
  QString RowCaption(int aRow) const;
  bool OverMarkedWord(QPoint aPoint) const;
  void ShowTip(const QPoint& aGlobalPos, int aRow);
  void SuggestionsReady(const QString& aWord);

  TUnknownWordsModel* FModel;
  TWordListPaintState FPaintState;  // the delegate reads it while the list paints
  TWordListDelegate* FDelegate;
  bool FDoListResize = false;
  bool FTypingAhead = false;
  bool FSelectionWalk = false;       // see NoteSelectionWalk  // the type-ahead's own move selects the found word alone
  bool FRefitting = false;           // the refit's own section resizes are not the user's
  bool FAutoSizing = false;          // nor are the column fits
  std::array<bool, 2> FUserSized{};  // "Word" and "Instances" were sized by the user
  int FLastWidth = 0;

  TSortKey FSortCol = LsNone;
  int FBitsPerPixel = 32;
  int FShownInstance = 0;
  bool FPreviewFollows = false;
  TListColors FColors;
  TSuggestionTip FTip;
  TSuggestionSource* FSuggestions;
  QString FTyped;  // what the user typed so far for the type-ahead
  QElapsedTimer FTypedClock;
};
