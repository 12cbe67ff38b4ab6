#include "ui/addenda/UAddendumsDirDialog.h"

#include "model/UZVSpellerClasses.h"
#include "platform/Platform.h"
#include "ui/addenda/UShared.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Leading and trailing spaces and control characters removed, as a folder browser's answer or
// start folder must be.
QString TrimControls(const QString& aText) {
  qsizetype begin = 0;
  qsizetype end = aText.size();
  while (begin < end && aText[begin].unicode() <= 0x20) ++begin;
  while (end > begin && aText[end - 1].unicode() <= 0x20) --end;
  return aText.sliced(begin, end - begin);
}

// A leading "~" stands for the user's home folder, as in a shell.
QString ExpandHome(const QString& aText) {
  if (aText == u'~') return QDir::homePath();
  if (aText.startsWith(QLatin1String("~/")) || aText.startsWith(QLatin1String("~\\")))
    return QDir::homePath() + aText.sliced(1);
  return aText;
}

}  // namespace

TAddendumsDirDialog::TAddendumsDirDialog(QWidget* aOwner)
    : QDialog(aOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("AddendumsDirDialog"));
  setWindowTitle(QStringLiteral("Set Addendum Folder"));
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  setSizeGripEnabled(true);

  auto* const label = new QLabel(QStringLiteral("Addendum &Folder"), this);
  label->setObjectName(QStringLiteral("Label1"));
  FAddendumDirEdit = new QLineEdit(this);
  FAddendumDirEdit->setObjectName(QStringLiteral("AddendumDirEdit"));
  FAddendumDirEdit->setFocusPolicy(Qt::ClickFocus);  // reached by its label's accelerator, not by Tab
  FAddendumDirEdit->setMinimumHeight(21);
  label->setBuddy(FAddendumDirEdit);
  FBrowseButton = new QPushButton(QStringLiteral("..."), this);
  FBrowseButton->setObjectName(QStringLiteral("BrowseButton"));
  FBrowseButton->setAutoDefault(false);
  FBrowseButton->setFixedSize(28, 21);
  FOKButton = new QPushButton(QStringLiteral("&OK"), this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setDefault(true);
  FOKButton->setFixedSize(75, 25);
  FCancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  FCancelButton->setAutoDefault(false);
  FCancelButton->setFixedSize(75, 25);

  // The edit stretches with the window; the browse button keeps to its right, OK and Cancel to
  // the bottom right corner.
  auto* const layout = new QGridLayout(this);
  layout->setContentsMargins(8, 8, 11, 8);
  layout->setHorizontalSpacing(6);
  layout->setVerticalSpacing(6);
  layout->addWidget(label, 0, 0, 1, 2);
  layout->addWidget(FAddendumDirEdit, 1, 0);
  layout->addWidget(FBrowseButton, 1, 1);
  layout->setRowStretch(2, 1);
  auto* const buttons = new QHBoxLayout;
  buttons->setSpacing(6);
  buttons->addStretch(1);
  buttons->addWidget(FOKButton);
  buttons->addWidget(FCancelButton);
  layout->addLayout(buttons, 3, 0, 1, 2);
  resize(486, 100);

  connect(FBrowseButton, &QPushButton::clicked, this, &TAddendumsDirDialog::BrowseButtonClick);
  connect(FOKButton, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(FCancelButton, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

int TAddendumsDirDialog::ShowModal() {
  // The proposal: the user's data folder (created on the way) + "Addendums/".
  if (AddendumsDir.isEmpty()) AddendumsDir = TShared::UserDataDir() + QStringLiteral("Addendums/");
  FAddendumDirEdit->setText(QDir::toNativeSeparators(AddendumsDir));
  return exec() == mrOk ? mrOk : mrCancel;
}

void TAddendumsDirDialog::BrowseButtonClick() {
  const QString chosen =
      QFileDialog::getExistingDirectory(this, QStringLiteral("Select Directory for Addendums"),
                                        TrimControls(FAddendumDirEdit->text()), QFileDialog::ShowDirsOnly);
  if (!chosen.isEmpty()) FAddendumDirEdit->setText(QDir::toNativeSeparators(TrimControls(chosen)));
}

void TAddendumsDirDialog::reject() { done(mrCancel); }

void TAddendumsDirDialog::done(int aResult) {
  if (aResult != mrOk) {
    AddendumsDir.clear();
    QDialog::done(aResult);
    return;
  }
  // Kept as typed: spaces around a folder name may be meant.
  const QString typed = FAddendumDirEdit->text();
  if (typed.isEmpty()) {
    platform::ShowMessage(platform::MessageCaption(), QStringLiteral("Unable to create directory"),
                          platform::MessageKind::Error);
    return;
  }
  // A relative path would name another folder whenever the host starts in another folder.
  const QString folder = ExpandHome(typed);
  if (QDir::isRelativePath(folder)) {
    platform::ShowMessage(platform::MessageCaption(),
                          QStringLiteral("The addendum folder must be a full path, such as %1 (a leading ~ stands "
                                         "for your home folder).")
                              .arg(QDir::toNativeSeparators(QDir::homePath() + QStringLiteral("/Woordenlijsten"))),
                          platform::MessageKind::Error);
    return;
  }
  AddendumsDir = folder;
  QDir().mkpath(AddendumsDir);  // a failure shows later as a folder that does not exist
  QDialog::done(aResult);
}
