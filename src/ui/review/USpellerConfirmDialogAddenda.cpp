// The review dialog's addendum commands: putting the selected words into one of the user's
// addenda from either list's context menu, and opening the addendum management and folder windows.
#include "ui/review/USpellerConfirmDialog.h"
#include "ui/review/UInstancePreview.h"

#include "lang/UTextScan.h"
#include "platform/Platform.h"
#include "speller/UAddendumFiles.h"
#include "speller/USpellerSpanish.h"
#include "ui/addenda/UAddendumWordsSelectDialog.h"
#include "ui/addenda/UAddendumsDirDialog.h"
#include "ui/addenda/UManageAddendumsDialog.h"
#include "ui/addenda/UShared.h"
#include "ui/review/UPaintSuspender.h"
#include "ui/review/URightList.h"
#include "ui/review/UUnknownWordsModel.h"
#include "ui/review/UWordListView.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QLocale>
#include <QFontMetrics>
#include <QMenu>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QString kAddToAddendum = QStringLiteral("Add to addendum: ");

// The forms of a word stand as whole words: neither the character before nor the one after is a
// letter or a digit.
constexpr vtl::TWordEdge kFormEdge = vtl::TWordEdge::NotLetterOrDigit;

// The written forms of aWord in the targets of its instances: every whole-word occurrence of the
// word in any case that belongs to this word, taken from the target as it is written there. A
// form with another key ("BRELOX" beside "brelox") is a word of its own row and not offered here.
TWordFormList FormsOf(const TUnknownWord& aWord) {
  const QLocale locale = QLocale::system();
  const QString lowWord = locale.toLower(aWord.Text());
  const qsizetype length = lowWord.size();
  TWordFormList forms;
  const auto addIfOwn = [&](const QString& aForm) {
    if (TUnknownWord::KeyOf(aForm) == aWord.Text()) forms.Add(aForm, 1);
  };
  for (const TSegmentData* const segment : aWord.Data()) {
    if (!segment || length == 0) continue;
    const QString& target = segment->Target();
    const QString lowTarget = locale.toLower(target);
    if (lowTarget.size() == target.size()) {
      // Lowering kept every position (and what is a letter or a digit): the whole occurrences in
      // the lowered text are those of the target.
      for (qsizetype at = vtl::FindWholeWordFrom(lowWord, lowTarget, 0, kFormEdge); at >= 0;
           at = vtl::FindWholeWordFrom(lowWord, lowTarget, at + 1, kFormEdge))
        addIfOwn(target.sliced(at, length));
      continue;
    }
    // A letter lowered to two (or two to one) moved the positions: each start is tried on its own.
    for (qsizetype at = 0; at + length <= target.size(); ++at) {
      const QString piece = target.sliced(at, length);
      if (locale.toLower(piece) == lowWord && vtl::FindWholeWordFrom(piece, target, at, kFormEdge) == at)
        addIfOwn(piece);
    }
  }
  if (forms.Count() == 0) forms.Add(aWord.Text(), 1);
  return forms;
}

// Whether aTarget holds, as a whole word and in exactly its case, a form the user left out.
bool HoldsLeftOutForm(QStringView aTarget, const TWordFormList& aForms) {
  return std::any_of(aForms.Forms().begin(), aForms.Forms().end(), [aTarget](const TWordFormList::TForm& aForm) {
    return aForm.Marker == 0 && vtl::FindWholeWordFrom(aForm.Text, aTarget, 0, kFormEdge) >= 0;
  });
}

// The word keeps exactly the instances that still hold a form the user left out.
void KeepLeftOutInstances(TUnknownWord& aWord, const TWordFormList& aForms) {
  for (int i = static_cast<int>(aWord.Data().size()) - 1; i >= 0; --i) {
    const TSegmentData* const segment = aWord.Data()[static_cast<size_t>(i)];
    if (!segment || !HoldsLeftOutForm(segment->Target(), aForms)) aWord.DeleteInstance(i);
  }
}

// The forms of aWord to add: all of them when there is one, else those the user ticks in the
// selection window; nothing when the user cancels it.
std::optional<TWordFormList> ChooseForms(QWidget* aOwner, const TUnknownWord& aWord) {
  TWordFormList forms = FormsOf(aWord);
  if (forms.Count() > 1) {
    TAddendumWordsSelectDialog select(aOwner);
    select.SetWordList(&forms);
    if (select.exec() == mrCancel) return std::nullopt;
  }
  return forms;
}

void AddTickedForms(TVtAddendumFile& aFile, const TWordFormList& aForms) {
  for (const TWordFormList::TForm& form : aForms.Forms())
    if (form.Marker == 1) aFile.Add(form.Text);
}

// A menu caption shown exactly as given: an "&" is a character, not an accelerator.
QString LiteralCaption(QString aText) { return aText.replace(u'&', QStringLiteral("&&")); }

// Addendum names are shown up to about this many characters in a menu; the whole name is the
// item's tip.
constexpr int kMenuNameChars = 48;

}  // namespace

void TSpellerConfirmDialog::CreateAddendumCommands() {
  FCommands->Bind(ActionManageAddendums, [this] { ManageAddendums(); });
  FCommands->Bind(ActionAddendumsDir, [this] { SetAddendumsDir(); });
}

void TSpellerConfirmDialog::WordListPopupPopup(const QPoint& aPos) {
  RebuildAddendumItems(LeftListMenu(), FLeftAddendumItems, &TSpellerConfirmDialog::miWordAddToAddendumClick);
  LeftListMenu()->popup(FWordListView->viewport()->mapToGlobal(aPos));
}

void TSpellerConfirmDialog::ExcludedPopupPopup(const QPoint& aPos) {
  RebuildAddendumItems(RightListMenu(), FRightAddendumItems, &TSpellerConfirmDialog::miExcludedAddToAddendumClick);
  RightListMenu()->popup(FExcludedListBox->viewport()->mapToGlobal(aPos));
}

// One item per active addendum, in list order, directly before "Manage Addendums...".
void TSpellerConfirmDialog::RebuildAddendumItems(QMenu* aMenu, std::vector<QAction*>& aItems,
                                                 void (TSpellerConfirmDialog::*aClick)(int)) {
  for (QAction* item : aItems) delete item;
  aItems.clear();
  const TVtAddendumFilesList* const addenda = FOptions.Addendums;
  if (!addenda) return;
  QAction* const manage = Action(ActionManageAddendums);
  aMenu->setToolTipsVisible(true);
  for (int i = 0; i < addenda->AddendumCount(); ++i) {
    const TVtAddendumFile* const file = addenda->GetAddendum(i);
    if (!file->IsActive()) continue;
    const QFontMetrics metrics(aMenu->font());
    const QString shown =
        metrics.elidedText(file->Name(), Qt::ElideMiddle, metrics.averageCharWidth() * kMenuNameChars);
    auto* const item = new QAction(LiteralCaption(kAddToAddendum + shown), aMenu);
    item->setToolTip(file->Name());
    connect(item, &QAction::triggered, this, [this, aClick, i] { (this->*aClick)(i); });
    aMenu->insertAction(manage, item);
    aItems.push_back(item);
  }
}

bool TSpellerConfirmDialog::SaveAddedWords(TVtAddendumFile& aFile) {
  TAddendumSaveError error;
  if (aFile.SaveToDisk(&error)) return true;
  // Not learnt: the words stay in the lists, to be added again once the file can be written.
  aFile.DiscardUnsaved();
  ReportAddendumSaveErrors(
      {error},
      QStringLiteral("The words were not added to the addendum \"%1\" and stay in the list.").arg(aFile.Name()));
  return false;
}

// The word, taken out of the pending words, when it has no instance left; null otherwise.
std::unique_ptr<TUnknownWord> TSpellerConfirmDialog::TakeIfNoInstanceLeft(const TUnknownWord& aWord) {
  int index = -1;
  if (!aWord.Data().empty() || !FPending->Find(aWord.Key(), index)) return nullptr;
  // Only this very word may go: the lists still show any other.
  if (FPending->GetUnknownWord(index) != &aWord) return nullptr;
  return FPending->Extract(index);
}

void TSpellerConfirmDialog::miWordAddToAddendumClick(int aIndex) {
  const QModelIndexList selected = FWordListView->selectionModel()->selectedRows();
  TVtAddendumFile* const file = FOptions.Addendums ? FOptions.Addendums->GetAddendum(aIndex) : nullptr;
  if (selected.isEmpty() || !file) return;
  std::vector<int> rows;
  for (const QModelIndex& index : selected) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end(), std::greater<>());
  // The forms are chosen word by word from the bottom up, then saved at once; the lists change only
  // once the file holds them.
  std::vector<std::pair<int, TWordFormList>> chosen;
  for (const int row : rows)
    if (std::optional<TWordFormList> forms = ChooseForms(this, *FUnknownWords.At(row)))
      chosen.emplace_back(row, std::move(*forms));
  for (const auto& [row, forms] : chosen) AddTickedForms(*file, forms);
  // A failed save leaves the words selected, as they were.
  if (!chosen.empty() && !SaveAddedWords(*file)) return;
  int last = -1;
  {
    // The list's row count follows the words at the end, also when an error leaves the loop.
    const TPaintSuspender suspend{FWordListView};
    const TBulkChange bulk(*FModel);
    for (const int row : rows)
      FWordListView->selectionModel()->select(FModel->index(row, 0),
                                              QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    for (const auto& [row, forms] : chosen) {
      TUnknownWord* const word = FUnknownWords.At(row);
      KeepLeftOutInstances(*word, forms);
      if (const std::unique_ptr<TUnknownWord> gone = TakeIfNoInstanceLeft(*word)) {
        FUnknownWords.Delete(row);
        last = row;
      }
    }
  }
  last = std::min(last, FUnknownWords.Count() - 1);
  if (last >= 0) FWordListView->SelectOnly(last);
  FPreview->Forget();  // the shown word may have lost instances or be gone
}

void TSpellerConfirmDialog::miExcludedAddToAddendumClick(int aIndex) {
  TVtAddendumFile* const file = FOptions.Addendums ? FOptions.Addendums->GetAddendum(aIndex) : nullptr;
  if (FExcludedListBox->selectedItems().isEmpty() || !file) return;
  // The selected rows read at once: asking each entry whether it is selected costs a search of
  // the list per entry once entries have moved.
  const std::vector<int> selected = FRightList->SelectedRows();
  std::vector<std::pair<int, TWordFormList>> chosen;
  for (auto row = selected.rbegin(); row != selected.rend(); ++row)
    if (std::optional<TWordFormList> forms = ChooseForms(this, *RightListWord(*row)))
      chosen.emplace_back(*row, std::move(*forms));
  if (chosen.empty()) return;
  for (const auto& [row, forms] : chosen) AddTickedForms(*file, forms);
  if (!SaveAddedWords(*file)) return;
  int last = -1;
  const TPaintSuspender suspend{FExcludedListBox};
  for (const auto& [row, forms] : chosen) {
    TUnknownWord* const word = RightListWord(row);
    KeepLeftOutInstances(*word, forms);
    if (const std::unique_ptr<TUnknownWord> gone = TakeIfNoInstanceLeft(*word)) {
      delete FExcludedListBox->takeItem(row);
      last = row;
    }
  }
  last = std::min(last, FExcludedListBox->count() - 1);
  if (last >= 0) FExcludedListBox->setCurrentRow(last, QItemSelectionModel::ClearAndSelect);
  FPreview->Forget();  // the shown word may have lost instances or be gone
}

void TSpellerConfirmDialog::ManageAddendums() {
  if (!FOptions.Addendums) return;
  {
    TManageAddendumsDialog manage(this);
    manage.ShowModal(FOptions.Addendums);
  }
  // New words take effect at the next check; files changed meanwhile are read again.
  FOptions.Addendums->Refresh();
}

void TSpellerConfirmDialog::SetAddendumsDir() {
  if (!FOptions.Addendums) return;
  TAddendumsDirDialog folder(this);
  folder.AddendumsDir = FOptions.Addendums->BaseDir();
  try {
    if (folder.ShowModal() == mrOk) FOptions.Addendums->SetBaseDir(folder.AddendumsDir);
  } catch (const EVelto& e) {
    platform::ShowMessage(platform::MessageCaption(), e.Message(), platform::MessageKind::Error);
  }
}
