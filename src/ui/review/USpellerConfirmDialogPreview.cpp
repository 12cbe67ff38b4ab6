// The review dialog's preview of the current instance: which word and instance are current,
// the idle-time refresh of the segment area and of the left list's focused row, "Previous
// Instance" and "Next Instance"; and the left list's re-sort from its column headers.

#include "ui/review/USpellerConfirmDialog.h"

#include "ui/review/UInstancePreview.h"
#include "ui/review/UPaintSuspender.h"
#include "ui/review/UUnknownWordsModel.h"
#include "ui/review/UWordListView.h"

#include <QListWidget>

void TSpellerConfirmDialog::CreateInstanceCommands() {
  FCommands->Bind(ActionInstancePrevious, [this] { FPreview->Step(-1); });
  FCommands->Bind(ActionInstanceNext, [this] { FPreview->Step(1); });
  connect(FWordListView, &TWordListView::ColumnClicked, this, &TSpellerConfirmDialog::WordListViewColumnClick);
}

void TSpellerConfirmDialog::GetCurrentInstance(TUnknownWord*& aWord, int& aInstance, QString& aText) {
  aWord = nullptr;
  aText.clear();
  if (FActiveList == FWordListView) {
    aWord = FWordListView->WordAt(FWordListView->FocusedRow());
    if (aWord) aText = aWord->Text();
  } else if (FActiveList == FExcludedListBox) {
    const int entry = FExcludedListBox->currentRow();
    if ((aWord = RightListWord(entry))) aText = FExcludedListBox->item(entry)->text();
  }
  aInstance = FPreview->FitTo(aWord ? static_cast<int>(aWord->Data().size()) : 0);
}

void TSpellerConfirmDialog::UpdatePreview() {
  TUnknownWord* word = nullptr;
  int instance = 0;
  QString text;
  GetCurrentInstance(word, instance, text);
  // The left list's focused row shows the instance while the preview follows that list; it is
  // repainted when the instance changes.
  FWordListView->SetShownInstance(instance, FActiveList == FWordListView);
  FPreview->Update(word, instance, text);
}

void TSpellerConfirmDialog::WordListViewColumnClick(int aColumn) {
  TWordListView::ColumnClickSort(aColumn, FSortCol, FSortDesc);
  TPaintSuspender suspend{FWordListView};
  FWordListView->KeepSelectionAcross([this] { FModel->Sort(); });
  FWordListView->SetSortKey(FSortCol);
}
