#pragma once
// The small window in which the user chooses the folder of the addendum files. It proposes a
// folder below the user's data folder when none is given, offers the desktop's folder chooser and
// creates the confirmed folder. It does not touch the addendum list: the caller stores the result.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class TAddendumsDirDialog : public QDialog {
  Q_OBJECT
public:
  explicit TAddendumsDirDialog(QWidget* aOwner = nullptr);

  // Set by the caller before showing (the current folder, or empty for the proposal); after
  // closing, the confirmed folder on OK and empty otherwise.
  QString AddendumsDir;

  // Shows the window modally and returns mrOk or mrCancel. Raises EVelto, before anything is
  // shown, when the proposal's user-data folder cannot be found or created.
  int ShowModal();

  QLineEdit* AddendumDirEdit() const { return FAddendumDirEdit; }

  void done(int aResult) override;
  void reject() override;

private:
  void BrowseButtonClick();

  QLineEdit* FAddendumDirEdit = nullptr;
  QPushButton* FBrowseButton = nullptr;
  QPushButton* FOKButton = nullptr;
  QPushButton* FCancelButton = nullptr;
};
