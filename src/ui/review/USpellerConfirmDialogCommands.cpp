// The review dialog's accept and discard commands: the selection and all words in either
// direction, the "▼" menus beside the move buttons, and where the focus goes afterwards. The
// primitive moves they use (DiscardItem, AcceptItem) are the dialog's own.

#include "ui/review/USpellerConfirmDialog.h"

#include "platform/Platform.h"
#include "ui/review/UPaintSuspender.h"
#include "ui/review/UReviewMenus.h"
#include "ui/review/URightList.h"
#include "ui/review/URowSelection.h"
#include "ui/review/UUnknownWordsModel.h"
#include "ui/review/UWordListView.h"

#include <QItemSelectionModel>
#include <QListWidget>
#include <QMenu>
#include <QSet>
#include <QToolButton>
#include <algorithm>

void TSpellerConfirmDialog::CreateMoveCommands() {
  TReviewCommands& c = *FCommands;
  c.Bind(ActionDiscardSelection, [this] { DiscardSelection(); });
  c.Bind(ActionDiscardAll, [this] { DiscardAll(); });
  c.Bind(ActionAcceptSelection, [this] { AcceptSelection(); });
  c.Bind(ActionAcceptAll, [this] { AcceptAll(); });
  c.Bind(ActionDiscardMenu, [this] { PopupBelow(FDiscardButton, FMenus->DiscardMenu()); });
  c.Bind(ActionAcceptMenu, [this] { PopupBelow(FAcceptButton, FMenus->AcceptMenu()); });
}

void TSpellerConfirmDialog::DiscardSelection() {
  const std::vector<int> rows = SelectedRowsOf(*FWordListView->selectionModel());
  if (rows.empty()) return;
  const int focused = FWordListView->FocusedRow();
  {
    TPaintSuspender suspend{FWordListView, FExcludedListBox};
    FExcludedListBox->clearSelection();
    {
      const TBulkChange bulk(*FModel);
      for (auto it = rows.rbegin(); it != rows.rend(); ++it) DiscardItem(*it);
    }
    FWordListView->ClearSelection();
    if (focused >= 0 && FUnknownWords.Count() > 0) {
      const auto before = std::lower_bound(rows.begin(), rows.end(), focused) - rows.begin();
      FWordListView->SelectOnly(std::min(focused - static_cast<int>(before), FUnknownWords.Count() - 1));
    }
  }
  FocusActiveList(FWordListView);
}

void TSpellerConfirmDialog::DiscardAll() {
  if (FUnknownWords.Count() == 0) return;
  {
    TPaintSuspender suspend{FWordListView, FExcludedListBox};
    FExcludedListBox->clearSelection();
    const TBulkChange bulk(*FModel);
    for (int i = FUnknownWords.Count() - 1; i >= 0; --i) DiscardItem(i);
  }
  FocusActiveList(FWordListView);
}

void TSpellerConfirmDialog::AcceptSelection() {
  const std::vector<int> rows = FRightList->SelectedRows();
  if (!rows.empty()) AcceptRows(rows);
}

void TSpellerConfirmDialog::AcceptAll() {
  if (FRightList->Count() == 0) return;
  AcceptWhere([](const QListWidgetItem&) { return true; });
  if (FUnknownWords.Count() > 0) {
    FWordListView->SelectRow(0, true);
    FWordListView->scrollTo(FModel->index(0, 0));
  }
}

void TSpellerConfirmDialog::AcceptWhere(const std::function<bool(const QListWidgetItem&)>& aTest) {
  std::vector<int> rows;
  for (int i = 0; i < FRightList->Count(); ++i)
    if (aTest(*FExcludedListBox->item(i))) rows.push_back(i);
  AcceptRows(rows);
}

// Moves the right-list entries at aRows (ascending) back to the left list, where they end up
// selected at their sorted places, the first of them in alphabetical order focused.
void TSpellerConfirmDialog::AcceptRows(const std::vector<int>& aRows) {
  {
    TPaintSuspender suspend{FWordListView, FExcludedListBox};
    std::vector<TUnknownWord*> moved;
    {
      const TBulkChange bulk(*FModel);
      moved = FRightList->TakeRows(aRows);  // from the last row to the first
      for (TUnknownWord* word : moved) FModel->Append(word);
      if (!moved.empty() && FRightList->Count() > 0)
        FExcludedListBox->setCurrentRow(std::min(aRows.front(), FRightList->Count() - 1),
                                        QItemSelectionModel::ClearAndSelect);
      FModel->Sort();
    }
    FWordListView->ClearSelection();
    const TUnknownWord* first = nullptr;
    for (const TUnknownWord* word : moved)
      if (!first || platform::CompareUserLocale(word->Text(), first->Text()) < 0) first = word;
    const QSet<const TUnknownWord*> movedSet(moved.begin(), moved.end());
    std::vector<int> rows;
    int anchor = -1;
    for (int row = 0; row < FUnknownWords.Count(); ++row) {
      if (!movedSet.contains(FUnknownWords.At(row))) continue;
      rows.push_back(row);
      if (FUnknownWords.At(row) == first) anchor = row;
    }
    SelectRowsAtOnce(*FWordListView->selectionModel(), rows);
    if (anchor < 0 && FUnknownWords.Count() > 0) anchor = 0;
    if (anchor >= 0) {
      FWordListView->selectionModel()->setCurrentIndex(FModel->index(anchor, 0), QItemSelectionModel::NoUpdate);
      FWordListView->scrollTo(FModel->index(anchor, 0));
    }
  }
  FocusActiveList(FExcludedListBox);
}

void TSpellerConfirmDialog::FocusActiveList(QWidget* aFallback) {
  QWidget* const target = FActiveList ? FActiveList : aFallback;
  if (target->isVisible()) target->setFocus();
}

void TSpellerConfirmDialog::PopupBelow(QToolButton* aAnchor, QMenu* aMenu) {
  const QPoint below(aAnchor->x() + 1, aAnchor->geometry().bottom() + 1);
  aMenu->popup(aAnchor->parentWidget()->mapToGlobal(below));
}
