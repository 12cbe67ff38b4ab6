#pragma once
// The window in which the user sees the addenda of the current folder, creates, opens and deletes
// them, and switches each on or off for the check. It works on the caller's list directly:
// additions and deletions take effect at once, the on/off switches when the window is closed with
// Close.

#include <QDialog>

class QAction;
class QPushButton;
class QTreeWidget;
class TVtAddendumFilesList;

class TManageAddendumsDialog : public QDialog {
  Q_OBJECT
public:
  explicit TManageAddendumsDialog(QWidget* aOwner = nullptr);

  // Shows one entry per addendum of aAddendumList, runs the window modally and returns mrOk
  // (Close) or mrCancel. The list must outlive the call.
  int ShowModal(TVtAddendumFilesList* aAddendumList);

  QTreeWidget* AddendumList() const { return FAddendumList; }
  QAction* AddAction() const { return FAddAction; }
  QAction* EditAction() const { return FEditAction; }
  QAction* DeleteAction() const { return FDeleteAction; }

  void done(int aResult) override;
  void reject() override;

protected:
  void showEvent(QShowEvent* aEvent) override;

private:
  void FormActivate();
  void AddendumsActionListUpdate();
  void AddActionExecute();
  void EditActionExecute();
  void DeleteActionExecute();
  void AppendEntry(const QString& aName, bool aChecked);
  // One entry per addendum of the list, in list order.
  void FillEntries();
  QPushButton* ActionButton(QAction* aAction);

  TVtAddendumFilesList* FList = nullptr;  // not owned
  bool FActivated = false;                // the folder check runs once per showing
  QTreeWidget* FAddendumList = nullptr;
  QAction* FAddAction = nullptr;
  QAction* FEditAction = nullptr;
  QAction* FDeleteAction = nullptr;
};
