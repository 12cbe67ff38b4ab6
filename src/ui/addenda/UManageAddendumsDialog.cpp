/*
 * Keeps a flat tree of checkable rows in step with the caller's TVtAddendumFilesList. ShowModal
 * stores the list, fills the rows and runs the window; its first show event queues a check of the
 * base folder, which may open the folder dialog and refill the rows. Rows and addenda are matched
 * by name alone, so a row's text must stay the addendum's name. The check marks live only in the
 * rows until done() copies them into the list on mrOk, which is why FillEntries carries them over
 * whenever it rebuilds the rows.
 */
#include "ui/addenda/UManageAddendumsDialog.h"

#include "model/UZVSpellerClasses.h"
#include "platform/Platform.h"
#include "ui/UDesktopOpen.h"
#include "speller/UAddendumFiles.h"
#include "ui/addenda/UAddendumsDirDialog.h"
#include "ui/addenda/UShared.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace {

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
const QString& BoxCaption() {
  static const QString caption = QStringLiteral("Zorvik Speller");
  return caption;
}

}  // namespace

TManageAddendumsDialog::TManageAddendumsDialog(QWidget* aOwner)
    : QDialog(aOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  // The order below matters: ActionButton reads an action's text and listens to its changes, so
  // the actions come before the buttons, and the first state update comes after both.
  setObjectName(QStringLiteral("ManageAddendumsDialog"));
  setWindowTitle(QStringLiteral("Manage Addendums"));
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  setSizeGripEnabled(true);

  FAddendumList = new QTreeWidget(this);
  FAddendumList->setObjectName(QStringLiteral("AddendumList"));
  FAddendumList->setColumnCount(1);
  FAddendumList->setHeaderLabels({QStringLiteral("Addendum")});
  FAddendumList->header()->setStretchLastSection(true);
  FAddendumList->setRootIsDecorated(false);
  FAddendumList->setSelectionMode(QAbstractItemView::SingleSelection);
  FAddendumList->setSelectionBehavior(QAbstractItemView::SelectRows);

  FAddAction = new QAction(QStringLiteral("&Add"), this);
  FAddAction->setObjectName(QStringLiteral("AddAction"));
  FEditAction = new QAction(QStringLiteral("&Edit"), this);
  FEditAction->setObjectName(QStringLiteral("EditAction"));
  FDeleteAction = new QAction(QStringLiteral("&Delete"), this);
  FDeleteAction->setObjectName(QStringLiteral("DeleteAction"));
  connect(FAddAction, &QAction::triggered, this, &TManageAddendumsDialog::AddActionExecute);
  connect(FEditAction, &QAction::triggered, this, &TManageAddendumsDialog::EditActionExecute);
  connect(FDeleteAction, &QAction::triggered, this, &TManageAddendumsDialog::DeleteActionExecute);

  auto* const closeButton = new QPushButton(QStringLiteral("&Close"), this);
  closeButton->setObjectName(QStringLiteral("CloseButton"));
  // Enter closes with mrOk and so applies the check marks.
  closeButton->setDefault(true);
  closeButton->setFixedSize(75, 25);
  connect(closeButton, &QPushButton::clicked, this, [this] { done(mrOk); });
  QPushButton* const addButton = ActionButton(FAddAction);
  addButton->setObjectName(QStringLiteral("AddButton"));
  QPushButton* const editButton = ActionButton(FEditAction);
  editButton->setObjectName(QStringLiteral("EditButton"));
  QPushButton* const deleteButton = ActionButton(FDeleteAction);
  deleteButton->setObjectName(QStringLiteral("DeleteButton"));

  // The list fills the window; the buttons keep to its top right corner.
  auto* const buttons = new QVBoxLayout;
  buttons->setSpacing(0);
  buttons->addWidget(closeButton);
  buttons->addSpacing(15);
  buttons->addWidget(addButton);
  buttons->addSpacing(6);
  buttons->addWidget(editButton);
  buttons->addSpacing(6);
  buttons->addWidget(deleteButton);
  buttons->addStretch(1);
  auto* const layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 9, 8, 10);
  layout->setSpacing(6);
  layout->addWidget(FAddendumList, 1);
  layout->addLayout(buttons);
  resize(354, 195);

  connect(FAddendumList, &QTreeWidget::itemSelectionChanged, this, &TManageAddendumsDialog::AddendumsActionListUpdate);
  // Nothing is selected yet, so this disables Edit and Delete. It has to follow the creation of
  // the buttons, which learn the state only from a change of their action.
  AddendumsActionListUpdate();
}

// A button that runs the action and follows its enabled state.
QPushButton* TManageAddendumsDialog::ActionButton(QAction* aAction) {
  auto* const button = new QPushButton(aAction->text(), this);
  // Push buttons in a dialog are auto-default: with the focus on one of these, Enter would run it
  // instead of Close.
  button->setAutoDefault(false);
  button->setFixedSize(75, 25);
  connect(button, &QPushButton::clicked, aAction, &QAction::trigger);
  // The signal comes with a change of any property, so the handler reads the enabled state afresh.
  // The initial state is not copied to the button here.
  connect(aAction, &QAction::changed, button, [button, aAction] { button->setEnabled(aAction->isEnabled()); });
  return button;
}

// Without a list no window appears and the result is mrCancel. Any result of exec() other than
// mrOk is also reported as mrCancel, so callers need to tell only two values apart.
int TManageAddendumsDialog::ShowModal(TVtAddendumFilesList* aAddendumList) {
  FList = aAddendumList;
  FAddendumList->clear();
  if (!FList) return mrCancel;
  FillEntries();
  // Reset before exec(), so that each run checks the base folder again.
  FActivated = false;
  return exec() == mrOk ? mrOk : mrCancel;
}

void TManageAddendumsDialog::AppendEntry(const QString& aName, bool aChecked) {
  // Naming the tree as parent appends the row at the end and makes the tree its owner.
  auto* const item = new QTreeWidgetItem(FAddendumList, {aName});
  // Editing is left out of the flags: the text is the key by which Edit, Delete and done() find
  // the addendum.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren);
  item->setCheckState(0, aChecked ? Qt::Checked : Qt::Unchecked);
}

void TManageAddendumsDialog::showEvent(QShowEvent* aEvent) {
  QDialog::showEvent(aEvent);
  // Once the window is up, so that the message stands in front of it.
  if (!FActivated) {
    // Set before the check is queued, so a second show event in the same run does not queue
    // another.
    FActivated = true;
    QTimer::singleShot(0, this, &TManageAddendumsDialog::FormActivate);
  }
}

// Returns quietly when the base folder exists. Otherwise the user is told and asked for a folder;
// cancelling that dialog leaves this window open with its rows as they were.
void TManageAddendumsDialog::FormActivate() {
  if (!FList) return;
  const QString dir = FList->BaseDir();
  if (!dir.isEmpty() && QFileInfo(dir).isDir()) return;
  platform::ShowMessage(platform::MessageCaption(),
                        QStringLiteral("No valid Root folder for Addendums is defined.\n"
                                       "Please define a folder in order to manage Addendum files."));
  TAddendumsDirDialog dirDialog(this);
  // An empty folder makes the dialog propose one; a folder that no longer exists is offered for
  // correction.
  dirDialog.AddendumsDir = dir;
  try {
    if (dirDialog.ShowModal() != mrOk) return;
    FList->SetBaseDir(dirDialog.AddendumsDir);
    // Without this, FillEntries would carry the old rows' check marks over to addenda of the same
    // name in the new folder.
    FAddendumList->clear();
  } catch (const EVelto& e) {
    platform::ShowMessage(platform::MessageCaption(), e.Message(), platform::MessageKind::Error);
    return;
  }
  // The chosen folder's addenda, as they would show when the window opened on it.
  FillEntries();
}

// Notes the check marks by name, then rebuilds all rows from the list. The selection is lost with
// the old rows.
void TManageAddendumsDialog::FillEntries() {
  // Entries shown already keep their check boxes: the switches take effect only on Close.
  QHash<QString, bool> shown;
  for (int i = 0; i < FAddendumList->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* const item = FAddendumList->topLevelItem(i);
    shown.insert(item->text(0), item->checkState(0) == Qt::Checked);
  }
  FAddendumList->clear();
  for (int i = 0; i < FList->AddendumCount(); ++i) {
    const TVtAddendumFile* const file = FList->GetAddendum(i);
    // A noted mark wins over the list's own state: a row the user has just unchecked stays
    // unchecked although IsActive() is still true. A name not shown before takes IsActive().
    AppendEntry(file->Name(), shown.value(file->Name(), file->IsActive()));
  }
}

void TManageAddendumsDialog::AddendumsActionListUpdate() {
  const bool selected = !FAddendumList->selectedItems().isEmpty();
  FEditAction->setEnabled(selected);
  FDeleteAction->setEnabled(selected);
}

// Asks for a name, adds the addendum and saves at once. Whether it stays depends only on the list
// file having been written.
void TManageAddendumsDialog::AddActionExecute() {
  if (!FList) return;
  bool ok = false;
  const QString typed = QInputDialog::getText(this, BoxCaption(), QStringLiteral("Enter a Name for the new Addendum"),
                                              QLineEdit::Normal, QString(), &ok);
  // Only cancelling ends here; an empty name that was confirmed goes on to NewNameRefusal.
  if (!ok) return;
  // Spaces around a name are never meant; a name that cannot be used is refused with the reason.
  // One that exists already ignoring case would share its file on a system that ignores case.
  const QString name = typed.trimmed();
  if (const QString refusal = FList->NewNameRefusal(name); !refusal.isEmpty()) {
    platform::ShowMessage(BoxCaption(), refusal, platform::MessageKind::Warning);
    return;
  }
  TVtAddendumFile* const file = FList->AddAddendum(name);
  // The steps after the save work with this name and not with the pointer, as the save can change
  // the list's entries.
  const QString shown = file->Name();
  const TAddendumSaveErrors errors = FList->SaveToDisk();
  // Errors come per file. If only some other file failed, the addendum stays and the error is just
  // reported; an error naming the list file undoes the addition.
  const bool listSaved = std::none_of(errors.begin(), errors.end(), [this](const TAddendumSaveError& e) {
    return e.FileName == FList->ListFileName();
  });
  if (!listSaved) {
    // Not created: an addendum that no list file names would be gone at the next run.
    FList->WithdrawAddendum(shown);
    ReportAddendumSaveErrors(errors, QStringLiteral("The addendum \"%1\" was not created.").arg(shown));
  } else {
    ReportAddendumSaveErrors(errors, QString());
  }
  // The save shows what other hosts changed meanwhile too.
  FillEntries();
}

void TManageAddendumsDialog::EditActionExecute() {
  if (!FList) return;
  for (int i = 0; i < FAddendumList->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* const item = FAddendumList->topLevelItem(i);
    if (!item->isSelected()) continue;
    const TVtAddendumFile* const file = FList->FindAddendum(item->text(0));
    // The list may no longer hold an addendum of this name; such a row is passed over.
    if (!file) continue;
    // An addendum that holds no words yet has no file to open.
    const QString fileName = file->FileName();
    // The file test comes first, so a missing file is neither opened nor reported as an error.
    if (QFileInfo(fileName).isFile() && !ui::OpenWithDesktopApplication(fileName))
      platform::ShowMessage(
          platform::MessageCaption(),
          QStringLiteral("The addendum file \"%1\" could not be opened: no application is set up to edit it.")
              .arg(QDir::toNativeSeparators(fileName)),
          platform::MessageKind::Error);
  }
}

void TManageAddendumsDialog::DeleteActionExecute() {
  if (!FList || FAddendumList->selectedItems().isEmpty()) return;
  // Escape counts as No here, since No is the box's only rejecting button.
  if (QMessageBox::question(this, BoxCaption(), QStringLiteral("Do you really want to delete the selected Addendums?"),
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
    return;
  // The selection is taken first: removing an entry moves the selection to its neighbour.
  std::vector<int> selected;
  for (int i = 0; i < FAddendumList->topLevelItemCount(); ++i)
    if (FAddendumList->topLevelItem(i)->isSelected()) selected.push_back(i);
  // Goes from the last row to the first, so the row numbers still to come stay valid: with rows 1
  // and 3 noted, taking out 3 leaves 1 in place, while taking out 1 first would move 3 to 2.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    // The name is read from the row, so this must come before the row is deleted.
    FList->DeleteAddendum(FAddendumList->topLevelItem(*it)->text(0));
    // takeTopLevelItem hands the row over to the caller, who must delete it.
    delete FAddendumList->takeTopLevelItem(*it);
  }
}

// Escape arrives here. Passing mrCancel to done() drops the check marks.
void TManageAddendumsDialog::reject() { done(mrCancel); }

// Every way of closing ends here. On mrOk each row's mark is written to the addendum of that name,
// and a row whose addendum is gone is skipped; any other result leaves the switches alone.
void TManageAddendumsDialog::done(int aResult) {
  if (aResult == mrOk && FList) {
    for (int i = 0; i < FAddendumList->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* const item = FAddendumList->topLevelItem(i);
      if (TVtAddendumFile* const file = FList->FindAddendum(item->text(0)))
        file->SetIsActive(item->checkState(0) == Qt::Checked);
    }
  }
  QDialog::done(aResult);
}
