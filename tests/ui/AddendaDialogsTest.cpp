// The addendum windows driven offscreen with real input: the folder window with its proposal and
// folder creation, the management window (folder check, add, edit, delete, on/off), and the
// selection of the forms to add.

#include "model/UZVSpellerClasses.h"
#include "ConfirmDialogSupport.h"
#include "platform/Platform.h"
#include "speller/UAddendumFiles.h"
#include "support/TestEnv.h"
#include "ui/addenda/UAddendumWordsSelectDialog.h"
#include "ui/addenda/UAddendumsDirDialog.h"
#include "ui/addenda/UManageAddendumsDialog.h"
#include "ui/addenda/UShared.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

// Catches the files the desktop would open.
class TAddendaUrlCatcher : public QObject {
  Q_OBJECT
public:
  // Filled in the order the open requests arrive, so a test can check both how many files were
  // opened and which ones.
  QList<QUrl> Urls;
  // QDesktopServices finds the handler by its name through the meta-object, which is why it has to
  // be invokable and take a single QUrl.
  Q_INVOKABLE void open(const QUrl& aUrl) { Urls << aUrl; }
};

using reviewtest::WhenShown;

namespace {

// Prefix of the files in the addendum folder: the list is "Test.addendums.cfg", and the words of
// Med_isch are in "Test.Med_isch.txt".
const QString kBase = QStringLiteral("Test.");
const QString kInfoCaption = QStringLiteral("Velto Zorvik SpellChecker");

// A button's accelerator clicks it a moment later (the button is seen going down): waits for
// the window that the click opens to be answered.
void PressAccelerator(QWidget& aWindow, Qt::Key aKey, const std::shared_ptr<bool>& aAnswered) {
  // The offscreen platform does not hand the activation back when a box closes.
  aWindow.activateWindow();
  // Shortcuts are matched against the active window, so the key press has to wait until the
  // activation has really arrived.
  EXPECT_TRUE(QTest::qWaitForWindowActive(&aWindow));
  QTest::keyClick(&aWindow, aKey, Qt::AltModifier);
  // Events are processed between two looks at the flag. A box that the click runs in a nested
  // event loop has therefore closed before the flag is looked at again, and the caller can read
  // its results straight away.
  EXPECT_TRUE(QTest::qWaitFor([&] { return *aAnswered; }));
}

// Types into the input box that comes up next and confirms it (or cancels it for a null text).
std::shared_ptr<bool> AnswerInputBox(const QString& aText, QString* aCaption = nullptr, QString* aPrompt = nullptr) {
  // Shared between the caller and the handler, because the handler runs after this function has
  // returned. The lambda copies its captures for the same reason; aCaption and aPrompt stay plain
  // pointers, so what they point to must outlive the box.
  auto answered = std::make_shared<bool>(false);
  // Has to be armed before the box opens. As an argument of PressAccelerator this is given, since
  // arguments are evaluated before the key is pressed.
  WhenShown<QInputDialog>([=](QInputDialog& box) {
    *answered = true;
    if (aCaption) *aCaption = box.windowTitle();
    if (aPrompt) *aPrompt = box.labelText();
    // Null and empty are different answers: QString() presses Escape, while QString("") types
    // nothing and confirms the empty text with Return.
    if (aText.isNull()) {
      QTest::keyClick(&box, Qt::Key_Escape);
      return;
    }
    QLineEdit* const edit = box.findChild<QLineEdit*>();
    QTest::keyClicks(edit, aText);
    QTest::keyClick(edit, Qt::Key_Return);
  });
  return answered;
}

// Answers the question box that comes up next with aKey, recording its caption and text.
std::shared_ptr<bool> AnswerQuestion(Qt::Key aKey, QString* aText, int* aAsked) {
  // The flag serves callers that must wait for the answer. A caller whose click returns only after
  // the box has closed can ignore it.
  auto answered = std::make_shared<bool>(false);
  WhenShown<QMessageBox>([=](QMessageBox& box) {
    *answered = true;
    // Counted rather than just noted, so that a question asked twice, or not at all, shows up in
    // the total.
    ++*aAsked;
    *aText = box.windowTitle() + QStringLiteral(": ") + box.text();
    // Sent without Alt: a message box also takes the bare letter of a button's mnemonic, here Y or
    // N.
    QTest::keyClick(&box, aKey);
  });
  return answered;
}

// Looks the button up by object name, not by caption. The result is null if no push button has
// that name, and the callers use it without a check.
QPushButton* Button(QWidget& aWindow, const char* aName) {
  return aWindow.findChild<QPushButton*>(QLatin1String(aName));
}

// Gives each test a fresh data home and addendum folder and collects program messages as text. A
// message can then be compared word for word, and no box has to be answered for it.
class AddendaDialogsTest : public ::testing::Test {
protected:
  void SetUp() override {
    DataHome = testenv::FreshDir(QStringLiteral("data"));
    // The variable takes bytes, so the path is converted to the encoding used for file names.
    Env.Set("XDG_DATA_HOME", QFile::encodeName(DataHome).constData());
    TShared::ResetForTesting();
    Dir = testenv::FreshDir(QStringLiteral("addenda"));
    // The lists in these tests are built from kBase alone and take their folder from this setting.
    // A test that needs a list without a folder has to overwrite it before building the list.
    platform::WriteSetting(QStringLiteral("AddendumsDir"), Dir);
    // Stores "caption: text" and drops the kind of message, so the tests do not distinguish a
    // warning from an information.
    platform::SetMessageHandler([this](const QString& aCaption, const QString& aText, platform::MessageKind) {
      Messages << aCaption + QStringLiteral(": ") + aText;
    });
  }
  void TearDown() override {
    // The installed handler captures this fixture, which is destroyed after the test, so it must
    // not stay registered.
    platform::SetMessageHandler({});
    TShared::ResetForTesting();
  }

  // Expects the file-safe name: "Med_isch" gives the path on disk, whereas "Med:isch" would give a
  // path that is not used.
  QString AddendumFile(const QString& aName) const { return Dir + u'/' + kBase + aName + QStringLiteral(".txt"); }
  // Reads the window, not the list behind it. Together with Names this shows whether a change has
  // reached the list or is still just a tick in the window.
  static QStringList Entries(const TManageAddendumsDialog& aDialog) {
    QStringList texts;
    for (int i = 0; i < aDialog.AddendumList()->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* const item = aDialog.AddendumList()->topLevelItem(i);
      texts << (item->checkState(0) == Qt::Checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + item->text(0);
    }
    return texts;
  }
  // Reads the list itself, with the leading 1 or 0 that the lines of the list file have as well:
  // "1Medisch" is active, "0Medisch" is switched off.
  static QStringList Names(const TVtAddendumFilesList& aList) {
    QStringList names;
    for (int i = 0; i < aList.AddendumCount(); ++i)
      names << (aList.GetAddendum(i)->IsActive() ? QStringLiteral("1") : QStringLiteral("0")) +
                   aList.GetAddendum(i)->Name();
    return names;
  }
  // Selects entry aRow of the management window with the keyboard.
  static void SelectEntry(TManageAddendumsDialog& aDialog, int aRow) {
    // Home gives a known starting point whatever was current before, and aRow presses of Down lead
    // on from there. The row is not checked: past the end, Down stays on the last entry. The entry
    // is also left current, so a following Space toggles its tick.
    QTreeWidget* const list = aDialog.AddendumList();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < aRow; ++i) QTest::keyClick(list, Qt::Key_Down);
  }

  testenv::ScopedEnv Env;
  QString DataHome;
  // Held without a trailing slash; whoever builds a path from it adds one.
  QString Dir;
  // Grows through the whole test, so tests that check several answers in turn clear it before
  // each.
  QStringList Messages;
};

// ---- The folder window -----------------------------------------------------------------------------------

TEST_F(AddendaDialogsTest, FolderWindowProposesAFolderBelowTheUserData) {
  const QString userData = DataHome + QStringLiteral("/Velto/") + TShared::ProgramName() + u'/';
  // Under the test runner the program name is that of the test executable, in lower case and
  // without its last suffix.
  EXPECT_EQ(TShared::ProgramName(), QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toLower());

  // A preset folder is shown as it is, and no user-data folder is made for it.
  for (const QString& preset : {Dir, Dir + u'/'}) {
    TAddendumsDirDialog dialog;
    // The field works both ways: before ShowModal it is the preset, afterwards it is the result.
    dialog.AddendumsDir = preset;
    QString shown;
    // ShowModal blocks until the window closes, so the input has to be arranged beforehand.
    WhenShown<TAddendumsDirDialog>([&](TAddendumsDirDialog& d) {
      shown = d.AddendumDirEdit()->text();
      QTest::mouseClick(Button(d, "CancelButton"), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_EQ(shown, QDir::toNativeSeparators(preset));  // backslashes on Windows
    // Cancel empties the field instead of giving the preset back, so a caller cannot take the old
    // folder for a new choice.
    EXPECT_EQ(dialog.AddendumsDir, QString());
    EXPECT_FALSE(QFileInfo::exists(DataHome + QStringLiteral("/Velto")));
  }

  // Nothing preset: the user-data folder is made on the way, the proposal itself only on OK.
  TAddendumsDirDialog dialog;
  QString shown;
  WhenShown<TAddendumsDirDialog>([&](TAddendumsDirDialog& d) {
    shown = d.AddendumDirEdit()->text();
    EXPECT_TRUE(QFileInfo(userData).isDir());
    // Checked while the window is open, since after OK the folder exists and the difference could
    // no longer be seen.
    EXPECT_FALSE(QFileInfo::exists(userData + QStringLiteral("Addendums")));
    // Return goes to the window itself and so triggers its default button.
    QTest::keyClick(&d, Qt::Key_Return);
  });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_EQ(shown, QDir::toNativeSeparators(userData + QStringLiteral("Addendums/")));
  EXPECT_EQ(dialog.AddendumsDir, shown);
  EXPECT_TRUE(QFileInfo(shown).isDir());
}

// The program's name is a folder below "Velto/": a name that would be that folder itself, its
// parent or a deeper path gives a fixed name instead.
TEST(ProgramName, IsAPlainFolderNameBelowVelto) {
  // Just the last suffix is dropped, so "Tool.Bin.exe" gives "tool.bin". Nothing is left of ".exe"
  // and a lone dot is left of "..exe", neither of which can name a folder, so both give "host".
  // The backslashes in "a\..\b.exe" count as path separators, even where the platform allows them
  // in a file name.
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/zorvik-qa", "zorvik-qa"},
      {"C:/Program Files/QA/Host.exe", "host"},
      {"/opt/qa/Tool.Bin.exe", "tool.bin"},
      {"/opt/qa/...", "host"},
      {"/opt/qa/..", "host"},
      {"/opt/qa/.", "host"},
      {"", "host"},
      {"/opt/qa/.exe", "host"},
      {"/opt/qa/a\\..\\b.exe", "host"},
      {"/opt/qa/..exe", "host"},
  };
  for (const auto& [file, name] : cases)
    EXPECT_EQ(TShared::ProgramNameOf(QString::fromUtf8(file)), QString::fromUtf8(name)) << file;
}

TEST_F(AddendaDialogsTest, FolderWindowKeepsWhatIsTypedAndCreatesTheFolder) {
  TAddendumsDirDialog dialog;
  dialog.AddendumsDir = Dir;
  // Neither "new" nor "deeper" exists yet, so the missing parents must be created too. The spaces
  // around the last name belong to it and must survive; the text is not trimmed on OK.
  const QString typed = Dir + QStringLiteral("/new/deeper/ spaced ");
  bool labelFocusesEdit = false;
  // Stays at -1 if the window has closed after the refusal, which keeps that case apart from a
  // window that is open but gave no message.
  int messagesWhileOpen = -1;
  WhenShown<TAddendumsDirDialog>([&](TAddendumsDirDialog& d) {
    QTest::keyClick(&d, Qt::Key_F, Qt::AltModifier);  // "Addendum &Folder"
    labelFocusesEdit = d.AddendumDirEdit()->hasFocus();
    // An empty text is refused and the window stays open.
    d.AddendumDirEdit()->selectAll();
    QTest::keyClick(d.AddendumDirEdit(), Qt::Key_Delete);
    QTest::mouseClick(Button(d, "OKButton"), Qt::LeftButton);
    messagesWhileOpen = d.isVisible() ? static_cast<int>(Messages.size()) : -1;
    // Typing goes into the edit that was just emptied, so the result is exactly this text.
    QTest::keyClicks(d.AddendumDirEdit(), typed);
    QTest::mouseClick(Button(d, "OKButton"), Qt::LeftButton);
  });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_TRUE(labelFocusesEdit);
  EXPECT_EQ(messagesWhileOpen, 1);
  EXPECT_EQ(Messages, QStringList{kInfoCaption + QStringLiteral(": Unable to create directory")});
  EXPECT_EQ(dialog.AddendumsDir, typed);
  EXPECT_TRUE(QFileInfo(typed).isDir());
}

TEST_F(AddendaDialogsTest, FolderWindowExpandsTheHomeFolderAndRefusesARelativePath) {
  const QString home = QDir::homePath();
  // The example path in the message is built from the real home folder, so the expected text has
  // to be put together at run time.
  const QString refusal = kInfoCaption + QStringLiteral(": The addendum folder must be a full path, such as ") +
                          QDir::toNativeSeparators(home + QStringLiteral("/Woordenlijsten")) +
                          QStringLiteral(" (a leading ~ stands for your home folder).");
  // The second value is the folder expected after OK; an empty one means that the text is refused.
  // A tilde counts as the home folder when it stands alone or a slash follows, so "~jan/lijsten"
  // is handled like a relative path.
  const std::vector<std::pair<QString, QString>> cases = {
      {QStringLiteral("~/Woordenlijsten"), home + QStringLiteral("/Woordenlijsten")},
      {QStringLiteral("~"), home},
      {QStringLiteral("Woordenlijsten"), QString()},  // relative: refused
      {QStringLiteral("./lijsten/medisch"), QString()},
      {QStringLiteral("~jan/lijsten"), QString()},  // another user's home is not guessed
  };
  for (const auto& [typed, folder] : cases) {
    Messages.clear();
    TAddendumsDirDialog dialog;
    dialog.AddendumsDir = Dir;
    bool stayedOpen = false;
    WhenShown<TAddendumsDirDialog>([&](TAddendumsDirDialog& d) {
      d.AddendumDirEdit()->setText(typed);
      QTest::mouseClick(Button(d, "OKButton"), Qt::LeftButton);
      stayedOpen = d.isVisible();
      // After a refusal the window is still running and must be closed here, or ShowModal would
      // not return.
      if (stayedOpen) QTest::mouseClick(Button(d, "CancelButton"), Qt::LeftButton);
    });
    const int result = dialog.ShowModal();
    if (folder.isEmpty()) {
      EXPECT_TRUE(stayedOpen) << typed.toStdString();
      EXPECT_EQ(Messages, QStringList{refusal}) << typed.toStdString();
      EXPECT_EQ(result, mrCancel);
      // A relative path would be resolved against the current folder: "./lijsten/medisch" would
      // end up below the folder the tests run in.
      EXPECT_FALSE(QFileInfo::exists(QDir::current().absoluteFilePath(typed)))
          << "nothing is created where the host runs";
    } else {
      EXPECT_EQ(result, mrOk) << typed.toStdString();
      EXPECT_EQ(Messages, QStringList()) << typed.toStdString();
      EXPECT_EQ(dialog.AddendumsDir, folder);
      EXPECT_TRUE(QFileInfo(folder).isDir());
    }
  }
}

TEST_F(AddendaDialogsTest, FolderWindowBrowsesWithTheFolderChooser) {
  const QString picked = testenv::FreshDir(QStringLiteral("picked"));
  TAddendumsDirDialog dialog;
  // The white space around the preset shows that it is trimmed before the chooser gets its start
  // folder: the chooser has to open in Dir itself.
  dialog.AddendumsDir = QStringLiteral("  ") + Dir + QStringLiteral("\t");
  QString title;
  QString start;
  WhenShown<TAddendumsDirDialog>([&](TAddendumsDirDialog& d) {
    // Armed inside the outer handler, because the chooser opens from the folder window, while that
    // handler is still running.
    WhenShown<QFileDialog>(
        [&](QFileDialog& chooser) {
          title = chooser.windowTitle();
          start = chooser.directory().absolutePath();
          // With the chooser standing in the wanted folder, Return accepts that folder without a
          // name being typed.
          chooser.setDirectory(picked);
          QTest::keyClick(&chooser, Qt::Key_Return);
        },
        &d);
    // The click returns after the chooser has been answered, so the edit can be checked on the
    // next line.
    QTest::mouseClick(Button(d, "BrowseButton"), Qt::LeftButton);
    // The folder from the chooser, without spaces around it; then Cancel empties the result.
    EXPECT_EQ(d.AddendumDirEdit()->text(), QDir::toNativeSeparators(picked));
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  EXPECT_EQ(title, QStringLiteral("Select Directory for Addendums"));
  EXPECT_EQ(start, Dir);
  EXPECT_EQ(dialog.AddendumsDir, QString());
}

TEST_F(AddendaDialogsTest, NoUserDataFolderStopsTheProposalBeforeTheWindowShows) {
  // A plain file in the place of the folder makes creating anything below it fail, whatever rights
  // the test runs with.
  testenv::WriteFile(DataHome + QStringLiteral("/Velto"), "a file where the folder should be");
  // No preset is given, because the user-data folder is needed just for the proposal; with a
  // preset it would not be touched.
  TAddendumsDirDialog dialog;
  try {
    dialog.ShowModal();
    ADD_FAILURE() << "no error";
  } catch (const EVelto& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot create UserData directory"));
  }
  EXPECT_FALSE(dialog.isVisible());
}

// ---- The management window ----------------------------------------------------------------------------

TEST_F(AddendaDialogsTest, ManageWithoutAFolderAsksForOneAndShowsItsList) {
  // Must come before the list is built: the list takes its folder from the setting at that moment,
  // as the check of BaseDir confirms.
  platform::WriteSetting(QStringLiteral("AddendumsDir"), QString());
  TVtAddendumFilesList list(kBase);
  ASSERT_EQ(list.BaseDir(), QString());
  // Exists in memory alone. It has to be gone once the list is read from the chosen folder, which
  // is how the test tells a reload from a merge.
  list.AddAddendum(QStringLiteral("Oud"));
  const QString chosen = testenv::FreshDir(QStringLiteral("chosen"));
  // The list file is UTF-16 in little-endian order with one addendum per line, the leading 1
  // marking it active.
  testenv::WriteFile(chosen + u'/' + kBase + QStringLiteral("addendums.cfg"), testenv::Utf16le(u"1Medisch\r\n"));

  QStringList shownAfter;
  QString proposed;
  // The folder window comes up over the management window by itself.
  WhenShown<TAddendumsDirDialog>([&](TAddendumsDirDialog& folder) {
    auto* const manage = qobject_cast<TManageAddendumsDialog*>(folder.parentWidget());
    ASSERT_NE(manage, nullptr);
    proposed = folder.AddendumDirEdit()->text();
    folder.AddendumDirEdit()->selectAll();
    QTest::keyClicks(folder.AddendumDirEdit(), chosen);
    QTest::keyClick(&folder, Qt::Key_Return);
    // Put off until the folder window has closed and the management window has taken over the new
    // folder; read here directly, the entries would still be the old ones. The pointer manage is
    // copied because this handler has ended when the timer fires, while the other captures belong
    // to the test body, which is still waiting in ShowModal.
    QTimer::singleShot(0, manage, [&, manage] {
      shownAfter = Entries(*manage);
      QTest::keyClick(manage, Qt::Key_Escape);
    });
  });
  TManageAddendumsDialog dialog;
  // Cancelling the management window does not undo the choice of folder: the checks below find it
  // in both the list and the setting.
  EXPECT_EQ(dialog.ShowModal(&list), mrCancel);
  EXPECT_EQ(Messages,
            QStringList{kInfoCaption + QStringLiteral(": No valid Root folder for Addendums is defined.\n"
                                                      "Please define a folder in order to manage Addendum files.")});
  EXPECT_TRUE(proposed.endsWith(QDir::toNativeSeparators(QStringLiteral("/Addendums/"))));
  // The list now comes from the chosen folder; the window still showed the entries it opened with.
  EXPECT_EQ(list.BaseDir(), chosen);
  // The setting holds the path with the platform's separators, while BaseDir gives it with forward
  // slashes.
  EXPECT_EQ(platform::ReadSetting(QStringLiteral("AddendumsDir")).toString(), QDir::toNativeSeparators(chosen));
  EXPECT_EQ(Names(list), QStringList{QStringLiteral("1Medisch")});
  // The window shows the chosen folder's addenda, so that a name added now is checked against them.
  EXPECT_EQ(shownAfter, QStringList{QStringLiteral("[x] Medisch")});
}

TEST_F(AddendaDialogsTest, ManageAddsNewNamesOnlyAndNamesTheirSafeForm) {
  TVtAddendumFilesList list(kBase);
  list.AddAddendum(QStringLiteral("Medisch"));
  list.AddAddendum(QString::fromUtf8("ärzte"));
  QString caption;
  QString prompt;
  QStringList shown;
  // The placeholder takes the name as it is stored, not as it was typed: entering "medisch"
  // reports "Medisch".
  const QString exists = QStringLiteral("Zorvik Speller: An addendum named \"%1\" already exists.");
  // Brought about by 300 letters; common file systems stop at 255 for a file name, before prefix
  // and suffix are even counted.
  const QString tooLong = QStringLiteral(
      "Zorvik Speller: The name is too long: the addendum's file name would be longer "
      "than the file system allows. Please enter a shorter name.");
  const QString empty = QStringLiteral("Zorvik Speller: Please enter a name for the addendum.");
  // Each answer in turn, with the message it brings (none for a name that is added or Cancel).
  const std::vector<std::pair<QString, QString>> answers = {
      {QStringLiteral("medisch"), exists.arg(QStringLiteral("Medisch"))},
      {QStringLiteral("Med:isch"), QString()},
      {QStringLiteral("MED_ISCH"), exists.arg(QStringLiteral("Med_isch"))},  // the file-safe form exists
      {QStringLiteral("med?isch"), exists.arg(QStringLiteral("Med_isch"))},
      {QString::fromUtf8("ÄRZTE"), exists.arg(QString::fromUtf8("ärzte"))},  // full case folding
      {QString(""), empty},
      {QStringLiteral("   "), empty},
      {QString(), QString()},  // Cancel
      {QString(300, u'a'), tooLong},
      {QStringLiteral(" Juridisch "), QString()},  // trimmed
  };
  WhenShown<TManageAddendumsDialog>([&](TManageAddendumsDialog& d) {
    // The order of the answers matters. "Med:isch" is added as "Med_isch", and only then do
    // "MED_ISCH" and "med?isch" collide with it: the question mark also becomes an underscore, and
    // case is ignored in the comparison.
    for (const auto& [answer, message] : answers) {
      Messages.clear();
      PressAccelerator(d, Qt::Key_A, AnswerInputBox(answer, &caption, &prompt));
      EXPECT_EQ(Messages, message.isEmpty() ? QStringList() : QStringList{message}) << answer.toStdString();
    }
    // A name with a line break pasted into it would break the list file's lines.
    auto pasted = std::make_shared<bool>(false);
    WhenShown<QInputDialog>([pasted](QInputDialog& box) {
      *pasted = true;
      // Set directly, since typing could not produce the line break. Written out unchanged,
      // "Twee\r\n1regels" would take two lines of the list file, and the second would read as an
      // active addendum called "regels".
      box.findChild<QLineEdit*>()->setText(QStringLiteral("Twee\r\n1regels"));
      QTest::keyClick(box.findChild<QLineEdit*>(), Qt::Key_Return);
    });
    Messages.clear();
    PressAccelerator(d, Qt::Key_A, pasted);
    // Just the refusal is checked here, not its wording; the expected entries further down show
    // that nothing was added.
    EXPECT_EQ(Messages.size(), 1);
    shown = Entries(d);
    QTest::mouseClick(Button(d, "CloseButton"), Qt::LeftButton);
  });
  TManageAddendumsDialog dialog;
  EXPECT_EQ(dialog.ShowModal(&list), mrOk);
  EXPECT_EQ(caption, QStringLiteral("Zorvik Speller"));
  EXPECT_EQ(prompt, QStringLiteral("Enter a Name for the new Addendum"));
  const QStringList expected = {QStringLiteral("[x] Medisch"), QString::fromUtf8("[x] ärzte"),
                                QStringLiteral("[x] Med_isch"), QStringLiteral("[x] Juridisch")};
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(Names(list), (QStringList{QStringLiteral("1Medisch"), QString::fromUtf8("1ärzte"),
                                      QStringLiteral("1Med_isch"), QStringLiteral("1Juridisch")}));
  // Each addition names the new addendum in the list file; the addenda's own files wait for words.
  list.LoadFromDisk();
  // The test itself has not saved anything, so finding all four after reading the file again shows
  // that adding a name in the window writes the list.
  EXPECT_EQ(Names(list).size(), 4);
  EXPECT_FALSE(QFileInfo::exists(AddendumFile(QStringLiteral("Med_isch"))));
}

TEST_F(AddendaDialogsTest, ManageReportsANewAddendumThatCannotBeSavedAndDoesNotShowIt) {
  const QString listFile = Dir + u'/' + kBase + QStringLiteral("addendums.cfg");
  testenv::WriteFile(listFile, testenv::Utf16le(u"1Medisch\r\n"));
  TVtAddendumFilesList list(kBase);
  list.LoadFromDisk();
  QStringList shown;
  WhenShown<TManageAddendumsDialog>([&](TManageAddendumsDialog& d) {
    // Lives until the end of the handler, so both the attempt to add and the closing of the window
    // happen while the folder is read-only.
    testenv::ScopedReadOnlyFolder readOnly(Dir);
    PressAccelerator(d, Qt::Key_A, AnswerInputBox(QStringLiteral("Juridisch")));
    shown = Entries(d);
    QTest::mouseClick(Button(d, "CloseButton"), Qt::LeftButton);
  });
  TManageAddendumsDialog dialog;
  EXPECT_EQ(dialog.ShowModal(&list), mrOk);
  // The reason comes from the system's own text for EACCES, which depends on the locale and is
  // therefore looked up instead of written out.
  EXPECT_EQ(Messages,
            QStringList{kInfoCaption + QStringLiteral(": The addendum file could not be saved.\n\n") +
                        QDir::toNativeSeparators(listFile) + u'\n' + QString::fromLocal8Bit(std::strerror(EACCES)) +
                        QStringLiteral("\n\nThe addendum \"Juridisch\" was not created.")});
  EXPECT_EQ(shown, QStringList{QStringLiteral("[x] Medisch")});
  // The failed addendum has been taken out of the list as well, not just kept out of the window;
  // otherwise a later save would bring it back.
  EXPECT_EQ(Names(list), QStringList{QStringLiteral("1Medisch")});
  EXPECT_TRUE(list.SaveToDisk().empty()) << "nothing of it is left to save";
  EXPECT_EQ(testenv::ReadFile(listFile), testenv::Utf16le(u"1Medisch\r\n"));
}

TEST_F(AddendaDialogsTest, ManageEditsDeletesAndSwitchesAnAddendumWithAnUnsafeName) {
  TVtAddendumFilesList list(kBase);
  // Gets no words and therefore no file, which makes it the entry for which Edit has nothing to
  // open.
  list.AddAddendum(QStringLiteral("Leeg"));
  TVtAddendumFile* const file = list.AddAddendum(QStringLiteral("Med:isch"));
  file->Add(QStringLiteral("bloeddruk"));
  // Writes the word file of the second addendum, which the Edit and Delete steps below need.
  list.SaveToDisk();
  // Lies in the same folder but lacks the "Test." prefix, so it shows whether deleting an addendum
  // touches anything else.
  const QString other = Dir + QStringLiteral("/other.txt");
  testenv::WriteFile(other, "not an addendum");

  TAddendaUrlCatcher catcher;
  // The registration holds for the whole process and points to a local object, so it is removed
  // again as soon as the window has closed.
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
  // Starts as true, so that the check also fails if the handler does not run.
  bool enabledWithoutSelection = true;
  QStringList questions;
  int asked = 0;
  QStringList afterNo;
  WhenShown<TManageAddendumsDialog>([&](TManageAddendumsDialog& d) {
    d.AddendumList()->clearSelection();
    enabledWithoutSelection =
        d.EditAction()->isEnabled() || d.DeleteAction()->isEnabled() || Button(d, "EditButton")->isEnabled();
    // Edit: the addendum without a file opens nothing, the other opens its file.
    SelectEntry(d, 0);
    QTest::mouseClick(Button(d, "EditButton"), Qt::LeftButton);
    SelectEntry(d, 1);
    QTest::mouseClick(Button(d, "EditButton"), Qt::LeftButton);
    // Switched off with the keyboard; Delete answered No changes nothing.
    QTest::keyClick(d.AddendumList(), Qt::Key_Space);
    QString text;
    // The returned flag is not needed: the mouse click runs the question to its end, so text is
    // filled in when the click returns.
    AnswerQuestion(Qt::Key_N, &text, &asked);
    QTest::mouseClick(Button(d, "DeleteButton"), Qt::LeftButton);
    questions << text;
    afterNo = Entries(d);
    QTest::mouseClick(Button(d, "CloseButton"), Qt::LeftButton);
  });
  TManageAddendumsDialog dialog;
  EXPECT_EQ(dialog.ShowModal(&list), mrOk);
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  EXPECT_FALSE(enabledWithoutSelection);
  // Edit was clicked on both rows, so a single URL shows that the addendum without a file opened
  // nothing.
  ASSERT_EQ(catcher.Urls.size(), 1);
  EXPECT_EQ(catcher.Urls[0].toLocalFile(), AddendumFile(QStringLiteral("Med_isch")));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(questions,
            QStringList{QStringLiteral("Zorvik Speller: Do you really want to delete the selected Addendums?")});
  EXPECT_EQ(afterNo, (QStringList{QStringLiteral("[x] Leeg"), QStringLiteral("[ ] Med_isch")}));
  // The tick removed with Space has reached the list through Close, while the deletion answered No
  // has left the addendum in place.
  EXPECT_EQ(Names(list), (QStringList{QStringLiteral("1Leeg"), QStringLiteral("0Med_isch")}));
  EXPECT_TRUE(QFileInfo::exists(AddendumFile(QStringLiteral("Med_isch"))));

  // Yes deletes the entry, the addendum and its file, and nothing else in the folder.
  QStringList afterYes;
  WhenShown<TManageAddendumsDialog>([&](TManageAddendumsDialog& d) {
    SelectEntry(d, 1);
    QString text;
    // Alt+D clicks the button a moment later, so unlike the mouse click above this has to wait for
    // the question to be answered.
    PressAccelerator(d, Qt::Key_D, AnswerQuestion(Qt::Key_Y, &text, &asked));
    afterYes = Entries(d);
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  // The window is left with Escape and the addendum is gone all the same: a deletion takes effect
  // at once, whereas the ticks wait for Close.
  EXPECT_EQ(dialog.ShowModal(&list), mrCancel);
  // The counter runs on from the first window, so 2 means one question in each.
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(afterYes, QStringList{QStringLiteral("[x] Leeg")});
  EXPECT_EQ(Names(list), QStringList{QStringLiteral("1Leeg")});
  EXPECT_FALSE(QFileInfo::exists(AddendumFile(QStringLiteral("Med_isch"))));
  EXPECT_TRUE(QFileInfo::exists(other));
}

TEST_F(AddendaDialogsTest, ManageAppliesTheSwitchesOnlyOnClose) {
  TVtAddendumFilesList list(kBase);
  list.AddAddendum(QStringLiteral("Medisch"));
  list.AddAddendum(QStringLiteral("Juridisch"))->SetIsActive(false);
  // The cancelled round has to come first. It must leave the list at 1Medisch and 0Juridisch, and
  // the second round starts from that state to reach 0Medisch and 1Juridisch.
  for (const bool close : {false, true}) {
    WhenShown<TManageAddendumsDialog>([&](TManageAddendumsDialog& d) {
      for (const int row : {0, 1}) {
        SelectEntry(d, row);
        QTest::keyClick(d.AddendumList(), Qt::Key_Space);
      }
      if (close) QTest::keyClick(&d, Qt::Key_Return);
      else QTest::keyClick(&d, Qt::Key_Escape);
    });
    TManageAddendumsDialog dialog;
    EXPECT_EQ(dialog.ShowModal(&list), close ? mrOk : mrCancel);
    EXPECT_EQ(Names(list), close ? (QStringList{QStringLiteral("0Medisch"), QStringLiteral("1Juridisch")})
                                 : (QStringList{QStringLiteral("1Medisch"), QStringLiteral("0Juridisch")}));
  }
}

// ---- Selecting the forms ------------------------------------------------------------------------------

TEST_F(AddendaDialogsTest, FormListKeepsTheUserOrderWithoutDuplicates) {
  TWordFormList forms;
  // Six additions, four different texts: duplicates are recognised by exact spelling, so the three
  // ways of writing "brelox" all remain.
  for (const char* text : {"brelox", "BRELOX", "Brelox", "brelox", "appel", "Brelox"})
    forms.Add(QString::fromUtf8(text), 1);
  QStringList expected = {QStringLiteral("appel"), QStringLiteral("brelox"), QStringLiteral("Brelox"),
                          QStringLiteral("BRELOX")};
  // How the spellings are ordered among themselves depends on the user's locale, so the expected
  // order comes from the same comparison instead of being fixed here.
  std::sort(expected.begin(), expected.end(),
            [](const QString& a, const QString& b) { return platform::CompareUserLocale(a, b) < 0; });
  EXPECT_EQ(forms.Texts(), expected);
}

TEST_F(AddendaDialogsTest, SelectShowsEveryFormTickedAndWritesTheTicksBack) {
  TWordFormList forms;
  // The markers differ on purpose: the window has to show all three forms ticked, whatever they
  // were before.
  forms.Add(QStringLiteral("Brelox"), 0);
  forms.Add(QStringLiteral("BRELOX"), 1);
  forms.Add(QStringLiteral("brelox"), 0);
  // The list sorts its forms, so the rows are compared with this order and not with the order of
  // adding.
  const QStringList texts = forms.Texts();
  TAddendumWordsSelectDialog dialog;
  // The window works on this list through the pointer and writes the ticks into it, so the list
  // must outlive the window's use.
  dialog.SetWordList(&forms);
  // The first round leaves the first form with marker 0. The second opens the same window again
  // and must still show that form ticked.
  for (const bool ok : {true, false}) {
    QStringList shown;
    WhenShown<TAddendumWordsSelectDialog>([&](TAddendumWordsSelectDialog& d) {
      // Activation comes and goes; the forms are still listed once each.
      QEvent activate(QEvent::WindowActivate);
      QApplication::sendEvent(&d, &activate);
      d.activateWindow();
      QListWidget* const view = d.ListView();
      for (int i = 0; i < view->count(); ++i)
        shown << (view->item(i)->checkState() == Qt::Checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) +
                     view->item(i)->text();
      // The first form is cleared with the keyboard.
      view->setFocus();
      QTest::keyClick(view, Qt::Key_Home);
      QTest::keyClick(view, Qt::Key_Space);
      QTest::mouseClick(Button(d, ok ? "OKButton" : "CancelButton"), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), ok ? mrOk : mrCancel);
    // Stops the test here if the count is wrong, since the loop below reads three elements by
    // index.
    ASSERT_EQ(shown.size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(shown[i], QStringLiteral("[x] ") + texts[i]);
    // Cancel too hands the ticks back; the caller then adds nothing.
    ASSERT_EQ(forms.Texts(), texts);
    // A cleared tick is written back as 0 and a set one as 1, so the forms added with 0 that
    // stayed ticked now have 1.
    EXPECT_EQ(forms.At(0).Marker, 0);
    EXPECT_EQ(forms.At(1).Marker, 1);
    EXPECT_EQ(forms.At(2).Marker, 1);
  }
}

}  // namespace

#include "AddendaDialogsTest.moc"
