/*
 * Lets the user tick forms from a word list that stays sorted by locale and free of duplicates.
 * Showing the window copies the caller's forms into checkable entries, and closing it by a button
 * or Esc ends in done(), which rebuilds the caller's list from those entries. FFilled is set on
 * filling and cleared on closing, so each showing starts from the list as it then stands. The list
 * must be set before the window is shown and outlive the showing.
 */
#include "ui/addenda/UAddendumWordsSelectDialog.h"

#include "model/UZVSpellerClasses.h"
#include "platform/Platform.h"

#include <QListWidget>
#include <QPushButton>
#include <algorithm>

// ---- TWordFormList ------------------------------------------------------------------------------------------

void TWordFormList::Add(const QString& aText, int aMarker) {
  // First position whose form sorts after aText; equal-sorting forms keep their arrival order.
  auto at = std::upper_bound(FForms.begin(), FForms.end(), aText, [](const QString& text, const TForm& form) {
    return platform::CompareUserLocale(text, form.Text) < 0;
  });
  // A duplicate can only sit among the forms that sort equal to it, just before that position.
  for (auto it = at; it != FForms.begin();) {
    --it;
    if (it->Text == aText) return;
    if (platform::CompareUserLocale(it->Text, aText) != 0) break;
  }
  // The loop above only reads, so the position is still valid. With "casa" and "cosa" held, "cena"
  // gets the position of "cosa", the look back stops at "casa", and the form lands between them.
  FForms.insert(at, TForm{aText, aMarker});
}

QStringList TWordFormList::Texts() const {
  QStringList texts;
  for (const TForm& form : FForms) texts << form.Text;
  return texts;
}

// ---- TAddendumWordsSelectDialog -----------------------------------------------------------------------------

TAddendumWordsSelectDialog::TAddendumWordsSelectDialog(QWidget* aOwner)
    : QDialog(aOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("AddendumWordsSelectDialog"));
  setWindowTitle(QStringLiteral("Select Instances to add"));
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  setFixedSize(356, 205);

  FListView = new QListWidget(this);
  FListView->setObjectName(QStringLiteral("ListView"));
  FListView->setGeometry(8, 8, 250, 185);
  auto* const ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  ok->setGeometry(271, 8, 75, 25);
  auto* const cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  cancel->setAutoDefault(false);
  cancel->setGeometry(271, 39, 75, 25);
  connect(ok, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TAddendumWordsSelectDialog::showEvent(QShowEvent* aEvent) {
  QDialog::showEvent(aEvent);
  // A show event also comes when a minimised window is restored; the flag keeps that from
  // resetting the user's ticks.
  if (!FFilled) FormActivate();
}

void TAddendumWordsSelectDialog::FormActivate() {
  FFilled = true;
  FListView->clear();
  if (!FWordList) return;
  // Every form starts ticked, whatever its marker was.
  for (const TWordFormList::TForm& form : FWordList->Forms()) {
    auto* const item = new QListWidgetItem(form.Text, FListView);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  if (FListView->count() > 0) FListView->setCurrentRow(0);
}

// Esc arrives here; Qt's own version would close with its Rejected code instead of mrCancel.
void TAddendumWordsSelectDialog::reject() { done(mrCancel); }

void TAddendumWordsSelectDialog::done(int aResult) {
  if (FWordList) {
    // The entries hold their own copies of the texts, so the list can be emptied before it is
    // refilled from them.
    FWordList->Clear();
    for (int i = 0; i < FListView->count(); ++i) {
      const QListWidgetItem* const item = FListView->item(i);
      FWordList->Add(item->text(), item->checkState() == Qt::Checked ? 1 : 0);
    }
  }
  // The next showing fills the entries afresh.
  FListView->clear();
  FFilled = false;
  QDialog::done(aResult);
}
