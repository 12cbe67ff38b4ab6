// The review dialog's addendum commands: the opening of the word lists' context menus (where
// the "Add to addendum: " items of the active addenda go), "Manage Addendums..." and
// "Set Addendum Folder...".

#include "ui/review/USpellerConfirmDialog.h"

#include "ui/review/UWordListView.h"

#include <QListWidget>
#include <QMenu>

void TSpellerConfirmDialog::CreateAddendumCommands() {
  // "Manage Addendums..." and "Set Addendum Folder..." are bound here once their dialogs exist;
  // until then they stay disabled.
}

void TSpellerConfirmDialog::WordListPopupPopup(const QPoint& aPos) {
  LeftListMenu()->popup(FWordListView->viewport()->mapToGlobal(aPos));
}

void TSpellerConfirmDialog::ExcludedPopupPopup(const QPoint& aPos) {
  RightListMenu()->popup(FExcludedListBox->viewport()->mapToGlobal(aPos));
}
