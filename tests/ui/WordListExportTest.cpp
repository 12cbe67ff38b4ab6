// Exporting a word list: the texts byte for byte, the clipboard, and what the office layer gets.
#include "ui/review/UWordListExport.h"

#include "platform/Platform.h"
#include "RecordingOffice.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

struct TMessage {
  QString Caption, Text;
  platform::MessageKind Kind;
};

class WordListExportTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::SetMessageHandler([this](const QString& c, const QString& t, platform::MessageKind k) {
      Messages.push_back({c, t, k});
    });
    // A known starting text, so that a test can tell an untouched clipboard from one that was
    // written.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  }
  // The handler captures this fixture, so it has to be replaced before Messages is destroyed.
  void TearDown() override { platform::SetMessageHandler({}); }

  // The title and the dialog caption differ on purpose: the first comes back in Office.Calls, the
  // second as the caption of some error messages, so a mix-up would show.
  void Export(TExportTarget aTarget, const TExportWords& aWords) {
    ExportWords(aWords, aTarget, QStringLiteral("Unknown words"), Office, QStringLiteral("Dialog caption"));
  }

  // Not in alphabetical order, so the expected texts also prove that the list's order is kept; 12
  // checks a count of more than one digit.
  const TExportWords Words{{QStringLiteral("zeer"), 3}, {QString::fromUtf8("één"), 1}, {QStringLiteral("NAVO"), 12}};
  officetest::TRecordingOffice Office;
  std::vector<TMessage> Messages;
};

TEST_F(WordListExportTest, TextsAreTheWordsWithCrLfAndForTheWorkbookTheirCounts) {
  EXPECT_EQ(ExportText(Words, TExportTarget::Clipboard), QString::fromUtf8("zeer\r\néén\r\nNAVO\r\n"));
  EXPECT_EQ(ExportText(Words, TExportTarget::MSWord), QString::fromUtf8("zeer\r\néén\r\nNAVO\r\n"));
  // A tab parts word and count, and the last line ends in CR LF too.
  EXPECT_EQ(ExportText(Words, TExportTarget::MSExcel), QString::fromUtf8("zeer\t3\r\néén\t1\r\nNAVO\t12\r\n"));
  EXPECT_EQ(ExportText({}, TExportTarget::MSExcel), QString());
}

TEST_F(WordListExportTest, EachTargetPutsTheTextOnTheClipboardAndHandsTheWordsOn) {
  Export(TExportTarget::Clipboard, Words);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("zeer\r\néén\r\nNAVO\r\n"));
  EXPECT_TRUE(Office.Calls.isEmpty());

  Export(TExportTarget::MSWord, Words);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("zeer\r\néén\r\nNAVO\r\n"));
  EXPECT_EQ(Office.Calls, QStringList{QStringLiteral("Word:Unknown words")});
  ASSERT_EQ(Office.Words.size(), 3u);
  EXPECT_EQ(Office.Words[1].Text, QString::fromUtf8("één"));

  Export(TExportTarget::MSExcel, Words);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("zeer\t3\r\néén\t1\r\nNAVO\t12\r\n"));
  // Still 3 after a second export: the recorder holds the latest list, not both together.
  ASSERT_EQ(Office.Words.size(), 3u);
  EXPECT_EQ(Office.Words[2].Text, QStringLiteral("NAVO"));
  EXPECT_EQ(Office.Words[2].Count, 12);
  EXPECT_TRUE(Messages.empty());
}

TEST_F(WordListExportTest, AnEmptyListTouchesNeitherTheClipboardNorAnyApplication) {
  // The targets run in turn without a reset between them, so a write by any one of them would show
  // in the checks below.
  for (TExportTarget target : {TExportTarget::Clipboard, TExportTarget::MSWord, TExportTarget::MSExcel})
    Export(target, {});
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  EXPECT_TRUE(Office.Calls.isEmpty());
}

TEST_F(WordListExportTest, FailuresAreShownAndTheClipboardKeepsTheText) {
  // The flag decides the message's form. With true, the text gains the ProgID of the target's
  // application and a fixed caption; with false, as in the third export, the text stays as given
  // under the caller's caption.
  Office.Failure = TOfficeFailure{true, QStringLiteral("No application is set up")};
  Export(TExportTarget::MSWord, Words);
  Export(TExportTarget::MSExcel, Words);
  Office.Failure = TOfficeFailure{false, QStringLiteral("The workbook could not be written")};
  Export(TExportTarget::MSExcel, Words);
  // Stops the test here if a message is missing, as the indexes below would run past the end.
  ASSERT_EQ(Messages.size(), 3u);
  EXPECT_EQ(Messages[0].Text, QStringLiteral("No application is set up, ProgID: \"Word.Application\""));
  EXPECT_EQ(Messages[0].Caption, QStringLiteral("Velto Zorvik SpellChecker"));
  EXPECT_EQ(Messages[1].Text, QStringLiteral("No application is set up, ProgID: \"Excel.Application\""));
  EXPECT_EQ(Messages[2].Text, QStringLiteral("The workbook could not be written"));
  EXPECT_EQ(Messages[2].Caption, QStringLiteral("Dialog caption"));
  for (const TMessage& m : Messages) EXPECT_EQ(m.Kind, platform::MessageKind::Error);
  // This is the last export's text, with counts: a failed hand-over does not undo the copy. The
  // Word export's own text was already overwritten by then.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("zeer\t3\r\néén\t1\r\nNAVO\t12\r\n"));
}

}  // namespace
