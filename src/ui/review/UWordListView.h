#pragma once
// The review's left list ("&Unknown Words"): a report list over the word-list model with three
// columns, multiple whole-row selection and a selection that stays visible without the focus.
// It keeps its last column ("Sample") fitted to its width: a moved or double-clicked divider asks
// for a refit, which the idle update carries out together with the refit after a width change.
// The suggestion tips (viewportEvent) and the type-ahead search (keyboardSearch) belong here too.

#include <QTreeView>

class TUnknownWordsModel;
class TWordListDelegate;

class TWordListView : public QTreeView {
  Q_OBJECT
public:
  explicit TWordListView(TUnknownWordsModel* aModel, QWidget* aParent = nullptr);

  TUnknownWordsModel* WordsModel() const { return FModel; }
  TWordListDelegate* Delegate() const { return FDelegate; }

  // Lays the columns out again so that "Sample" takes the width the other two leave.
  void RefitColumns();
  // Asks for a refit at the next idle update (FDoListResize).
  void RequestRefit() { FDoListResize = true; }
  // The idle update's part of the list: a lone selection follows the focused word, and the
  // columns are refitted when the width changed or a refit was asked for.
  void IdleUpdate();

  // The focused row, or -1.
  int FocusedRow() const;
  int SelectedCount() const;
  // Adds aRow to the selection, making it the focused row first when aMakeCurrent.
  void SelectRow(int aRow, bool aMakeCurrent);
  // Only aRow selected and focused, scrolled into view.
  void SelectOnly(int aRow);
  void ClearSelection();

private:
  TUnknownWordsModel* FModel;
  TWordListDelegate* FDelegate;
  bool FDoListResize = false;
  bool FRefitting = false;  // the refit's own section resizes are not the user's
  int FLastWidth = 0;
};
