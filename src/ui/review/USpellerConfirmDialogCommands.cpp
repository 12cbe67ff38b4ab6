// The review dialog's accept and discard commands: the selection, all words and the words picked
// by a rule in either direction, the "▼" menus beside the move buttons, where the selection and
// the focus go afterwards, and the export of either list. The primitive moves they use
// (DiscardItem, AcceptItem) are the dialog's own.

#include "ui/review/USpellerConfirmDialog.h"

#include "platform/Platform.h"
#include "ui/review/UPaintSuspender.h"
#include "ui/review/UReviewMenus.h"
#include "ui/review/URightList.h"
#include "ui/review/URowSelection.h"
#include "ui/review/UUnknownWordsModel.h"
#include "ui/review/UWordListExport.h"
#include "ui/review/UWordListView.h"
#include "ui/review/UWordTests.h"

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
  const auto byRule = [&c, this](TReviewAction aDiscard, TReviewAction aAccept, TWordTest aTest) {
    c.Bind(aDiscard, [this, aTest] { DiscardWhere(aTest); });
    c.Bind(aAccept, [this, aTest] { AcceptWhere(aTest); });
  };
  byRule(ActionDiscardUpper, ActionAcceptUpper, TWordTest::UpperCase);
  byRule(ActionDiscardUpperInSource, ActionAcceptUpperInSource, TWordTest::UpperCaseInSource);
  byRule(ActionDiscardAbbreviations, ActionAcceptAbbreviations, TWordTest::Abbreviation);
  const auto exporting = [&c, this](TReviewAction aLeft, TReviewAction aRight, TExportTarget aTarget) {
    c.Bind(aLeft, [this, aTarget] { ExportWords(false, aTarget); });
    c.Bind(aRight, [this, aTarget] { ExportWords(true, aTarget); });
  };
  exporting(ActionDiscardCopy, ActionAcceptCopy, TExportTarget::Clipboard);
  exporting(ActionDiscardOpenMSWord, ActionAcceptOpenMSWord, TExportTarget::MSWord);
  exporting(ActionDiscardOpenMSExcel, ActionAcceptOpenMSExcel, TExportTarget::MSExcel);
}

void TSpellerConfirmDialog::DiscardSelection() {
  const std::vector<int> rows = SelectedRowsOf(*FWordListView->selectionModel());
  if (rows.empty()) return;
  FChanged = true;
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
    KeepCurrentsInSelections();
  }
  FocusActiveList(FWordListView);
}

void TSpellerConfirmDialog::DiscardAll() { DiscardWhere(TWordTest::All); }

// Moves the left-list words that pass aTest to the right list, where they end up selected. The
// words that stay keep their selection, and the focused word its focus; when no selected word
// stays, the first row (or the focused word) becomes the selected one.
void TSpellerConfirmDialog::DiscardWhere(TWordTest aTest) {
  const int focusedRow = FWordListView->FocusedRow();
  const QString focused =
      focusedRow >= 0 && focusedRow < FUnknownWords.Count() ? FUnknownWords.At(focusedRow)->Text() : QString();
  QStringList selected;
  for (const int row : SelectedRowsOf(*FWordListView->selectionModel()))
    if (row < FUnknownWords.Count()) selected << FUnknownWords.At(row)->Text();
  {
    TPaintSuspender suspend{FWordListView, FExcludedListBox};
    FExcludedListBox->clearSelection();
    QSet<QString> moved;
    {
      const TBulkChange bulk(*FModel);
      for (int i = FUnknownWords.Count() - 1; i >= 0; --i) {
        const TUnknownWord* const word = FUnknownWords.At(i);
        if (!PassesWordTest(aTest, *word)) continue;
        moved.insert(word->Text());
        DiscardItem(i);
        FChanged = true;
      }
    }
    selected.removeIf([&moved](const QString& aText) { return moved.contains(aText); });
    std::sort(selected.begin(), selected.end(),
              [](const QString& a, const QString& b) { return platform::CompareUserLocale(a, b) < 0; });
    FWordListView->ClearSelection();
    if (FUnknownWords.Count() > 0) {
      // The list's own text index finds every remembered word at once.
      int anchor = -1;
      std::vector<int> staying;
      for (const QString& text : selected) {
        const int row = FUnknownWords.IndexOfText(text);
        if (row < 0) continue;
        staying.push_back(row);
        if (anchor < 0) anchor = row;
      }
      std::sort(staying.begin(), staying.end());
      SelectRowsAtOnce(*FWordListView->selectionModel(), staying);
      const bool noSelectionLeft = anchor < 0;
      if (noSelectionLeft) anchor = 0;
      if (!focused.isEmpty()) {
        const int row = FUnknownWords.IndexOfText(focused);
        if (row >= 0) anchor = row;
      }
      FWordListView->selectionModel()->setCurrentIndex(FModel->index(anchor, 0), QItemSelectionModel::NoUpdate);
      if (noSelectionLeft) FWordListView->SelectRow(anchor, false);
      FWordListView->scrollTo(FModel->index(anchor, 0));
    }
    KeepCurrentsInSelections();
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
  if (!aRows.empty()) FChanged = true;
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
    KeepCurrentsInSelections();
  }
  FocusActiveList(FExcludedListBox);
}

void TSpellerConfirmDialog::AcceptWhere(TWordTest aTest) {
  AcceptWhere([aTest](const QListWidgetItem& aItem) { return PassesWordTest(aTest, *EntryWord(&aItem)); });
}

void TSpellerConfirmDialog::SetOfficeExport(std::unique_ptr<IOfficeExport> aOffice) { FOffice = std::move(aOffice); }

// The words of either list in the order shown, named after what the list holds.
void TSpellerConfirmDialog::ExportWords(bool aFromRightList, TExportTarget aTarget) {
  TExportWords words;
  const auto add = [&words](const TUnknownWord* aWord) {
    words.push_back({aWord->Text(), static_cast<int>(aWord->Data().size())});
  };
  if (aFromRightList)
    for (int i = 0; i < FExcludedListBox->count(); ++i) add(EntryWord(FExcludedListBox->item(i)));
  else
    for (int i = 0; i < FUnknownWords.Count(); ++i) add(FUnknownWords.At(i));
  const QString title = !aFromRightList              ? QStringLiteral("Unknown words")
                        : WorkingMode() == wmDiscard ? QStringLiteral("False alarms")
                                                     : QStringLiteral("Real misspellings");
  if (!FOffice) FOffice = std::make_unique<TDesktopOfficeExport>();
  ::ExportWords(words, aTarget, title, *FOffice, windowTitle());
}

// After a move the current entry of each list is one the user sees selected, so that the panes,
// which follow the current entry of the active list, show a selected word.
void TSpellerConfirmDialog::KeepCurrentsInSelections() {
  FRightList->Place();
  KeepCurrentInSelection(*FWordListView->selectionModel());
  KeepCurrentInSelection(*FExcludedListBox->selectionModel());
}

void TSpellerConfirmDialog::FocusActiveList(QWidget* aFallback) {
  QWidget* const target = FActiveList ? FActiveList : aFallback;
  if (target->isVisible()) target->setFocus();
}

// One pixel in from the button's left edge and one below its bottom edge.
void TSpellerConfirmDialog::PopupBelow(QToolButton* aAnchor, QMenu* aMenu) {
  const QPoint below(aAnchor->x() + 1, aAnchor->y() + aAnchor->height() + 1);
  aMenu->popup(aAnchor->parentWidget()->mapToGlobal(below));
}
