// The review dialog's accept and discard commands: the selection and all words in either
// direction, the "▼" menus beside the move buttons, and where the focus goes afterwards. The
// primitive moves they use (DiscardItem, AcceptItem) are the dialog's own.

#include "ui/review/USpellerConfirmDialog.h"

#include "platform/Platform.h"
#include "ui/review/UPaintSuspender.h"
#include "ui/review/UReviewMenus.h"
#include "ui/review/UUnknownWordsModel.h"
#include "ui/review/UWordListView.h"

#include <QItemSelectionModel>
#include <QListWidget>
#include <QMenu>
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
  const QModelIndexList selected = FWordListView->selectionModel()->selectedRows();
  if (selected.isEmpty()) return;
  std::vector<int> rows;
  rows.reserve(static_cast<size_t>(selected.size()));
  for (const QModelIndex& index : selected) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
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
  if (FExcludedListBox->selectedItems().isEmpty()) return;
  AcceptWhere([](const QListWidgetItem& aItem) { return aItem.isSelected(); });
}

void TSpellerConfirmDialog::AcceptAll() {
  if (FExcludedListBox->count() == 0) return;
  AcceptWhere([](const QListWidgetItem&) { return true; });
  if (FUnknownWords.Count() > 0) {
    FWordListView->SelectRow(0, true);
    FWordListView->scrollTo(FModel->index(0, 0));
  }
}

// Moves the right-list entries that pass aTest back to the left list, where they end up selected
// at their sorted places, the first of them in alphabetical order focused.
void TSpellerConfirmDialog::AcceptWhere(const std::function<bool(const QListWidgetItem&)>& aTest) {
  QStringList moved;
  int lowest = -1;
  {
    TPaintSuspender suspend{FWordListView, FExcludedListBox};
    {
      const TBulkChange bulk(*FModel);
      for (int i = FExcludedListBox->count() - 1; i >= 0; --i) {
        if (!aTest(*FExcludedListBox->item(i))) continue;
        moved << FExcludedListBox->item(i)->text();
        AcceptItem(i);
        lowest = i;
      }
      if (lowest >= 0 && FExcludedListBox->count() > 0)
        FExcludedListBox->setCurrentRow(std::min(lowest, FExcludedListBox->count() - 1),
                                        QItemSelectionModel::ClearAndSelect);
      FModel->Sort();
    }
    FWordListView->ClearSelection();
    std::sort(moved.begin(), moved.end(),
              [](const QString& a, const QString& b) { return platform::CompareUserLocale(a, b) < 0; });
    int anchor = -1;
    for (const QString& text : moved) {
      const int row = FUnknownWords.IndexOfText(text);
      if (row < 0) continue;
      FWordListView->SelectRow(row, false);
      if (anchor < 0) anchor = row;
    }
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
