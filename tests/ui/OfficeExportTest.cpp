// The desktop's office export: the documents it writes, where, under which names, and what
// happens when no application opens them. The "open" step is captured, never run.
#include "ui/UOfficeExport.h"

#include "OfficeFileReader.h"
#include "support/TestEnv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using officetest::ReadSheet;

// Words as the dialog hands them over; the text document leaves the counts out.
TExportWords Words(std::initializer_list<const char*> aTexts) {
  // Every word gets a count of 1, which no assertion on the text document reads. The literals are
  // taken as UTF-8, so "één" arrives as three characters and not as five bytes.
  TExportWords words;
  for (const char* text : aTexts) words.push_back({QString::fromUtf8(text), 1});
  return words;
}

// GoogleTest builds a new fixture for each test, so Opened and OpenError start empty. Exports
// within one test share them, and Opened[0] stays the first file when later ones are added.
class OfficeExportTest : public ::testing::Test {
protected:
  // The temporary folder comes with a trailing '/'.
  void SetUp() override { Base = testenv::FreshDir(QStringLiteral("office")) + u'/'; }

  // Each call makes a new exporter on the same folder, so what one export knows of an earlier one
  // must come from the disk. The callback holds this and must not be called after the fixture is
  // gone.
  TDesktopOfficeExport Export() {
    return TDesktopOfficeExport(Base, {QStringLiteral("Zorvik"), QStringLiteral("Exports")},
                                [this](const QString& aPath, QString& aError) {
                                  // The path is recorded before the result is given, so a failed
                                  // open counts in Opened too. An empty OpenError means the open
                                  // succeeds.
                                  Opened << aPath;
                                  aError = OpenError;
                                  return OpenError.isEmpty();
                                });
  }
  // Must match the two folder names given in Export(). Base already ends in '/', so none is added
  // in front.
  QString Folder() const { return Base + QStringLiteral("Zorvik/Exports"); }

  QString Base;
  QStringList Opened;
  QString OpenError;
};

TEST_F(OfficeExportTest, TheDocumentHoldsOneParagraphPerWordInOrder) {
  EXPECT_FALSE(Export().OpenInMSWord(QStringLiteral("Unknown words"), Words({"zeer", "één", "<a&b>", "NAVO"})));
  ASSERT_EQ(Opened.size(), 1);
  const QFileInfo file(Opened[0]);
  EXPECT_EQ(Opened[0], Folder() + u'/' + file.fileName());
  EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("Unknown words ") +
                                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd"))))
      << file.fileName().toStdString();
  EXPECT_TRUE(file.fileName().endsWith(QStringLiteral(".odt")));
  EXPECT_EQ(officetest::OdfParagraphs(Opened[0]), (QStringList{QStringLiteral("zeer"), QString::fromUtf8("één"),
                                                               QStringLiteral("<a&b>"), QStringLiteral("NAVO")}));
#ifndef _WIN32  // permission bits: the user's folders on Windows are private by their access lists
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(Folder()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
#endif
}

TEST_F(OfficeExportTest, TheWorkbookHasBoldHeadingsTheRowsAFilterFittedColumnsAndA2Selected) {
  const TExportWords rows{
      {QStringLiteral("NAVO"), 12}, {QStringLiteral("Bezoekersvoorwaarden"), 3}, {QStringLiteral("zeer"), 1}};
  EXPECT_FALSE(Export().OpenInMSExcel(QStringLiteral("False alarms"), rows));
  ASSERT_EQ(Opened.size(), 1);
  EXPECT_TRUE(Opened[0].endsWith(QStringLiteral(".xlsx")));
  const officetest::TSheet sheet = ReadSheet(Opened[0]);
  ASSERT_EQ(sheet.Cells.size(), 8);
  EXPECT_EQ(sheet.Cells["A1"].Value, QStringLiteral("Word"));
  EXPECT_EQ(sheet.Cells["B1"].Value, QStringLiteral("Count"));
  EXPECT_TRUE(sheet.Cells["A1"].Bold && sheet.Cells["B1"].Bold);
  EXPECT_FALSE(sheet.Cells["A2"].Bold);
  EXPECT_EQ(sheet.Cells["A2"].Value, QStringLiteral("NAVO"));
  EXPECT_EQ(sheet.Cells["A3"].Value, QStringLiteral("Bezoekersvoorwaarden"));
  EXPECT_EQ(sheet.Cells["A4"].Value, QStringLiteral("zeer"));
  EXPECT_TRUE(sheet.Cells["B2"].Number);
  EXPECT_EQ(sheet.Cells["B2"].Value, QStringLiteral("12"));
  EXPECT_EQ(sheet.Cells["B4"].Value, QStringLiteral("1"));
  EXPECT_EQ(sheet.AutoFilter, QStringLiteral("A1:B4"));
  // Wide enough for the longest text of each column, and not much wider; column B is as wide as
  // its heading with the filter's button.
  EXPECT_GE(sheet.Widths[1], 20);
  EXPECT_LE(sheet.Widths[1], 24);
  EXPECT_GE(sheet.Widths[2], 7.5);
  EXPECT_LE(sheet.Widths[2], 11);
  EXPECT_EQ(sheet.ActiveCell, QStringLiteral("A2"));
}

TEST_F(OfficeExportTest, EveryExportGetsANewFileAndWeekOldExportsGo) {
  ASSERT_FALSE(Export().OpenInMSWord(QStringLiteral("Unknown words"), Words({"a"})));
  ASSERT_FALSE(Export().OpenInMSWord(QStringLiteral("Unknown words"), Words({"b"})));
  ASSERT_EQ(Opened.size(), 2);
  EXPECT_NE(Opened[0], Opened[1]);
  EXPECT_EQ(officetest::OdfParagraphs(Opened[0]), QStringList{QStringLiteral("a")});
  EXPECT_EQ(officetest::OdfParagraphs(Opened[1]), QStringList{QStringLiteral("b")});

  // Age the first export, and put an old file that is no export beside it.
  const QString notes = Folder() + QStringLiteral("/notes.txt");
  testenv::WriteFile(notes, "keep");
  for (const QString& path : {Opened[0], notes}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-8), QFileDevice::FileModificationTime));
  }
  ASSERT_FALSE(Export().OpenInMSExcel(QStringLiteral("Unknown words"), {{QStringLiteral("c"), 1}}));
  EXPECT_FALSE(QFile::exists(Opened[0]));
  EXPECT_TRUE(QFile::exists(Opened[1]));
  EXPECT_TRUE(QFile::exists(notes));
}

// A link in place of the folder: POSIX systems only (a link on Windows is a shell shortcut).
#ifndef _WIN32
TEST_F(OfficeExportTest, ALinkInThePlaceOfTheFolderIsNotFollowed) {
  const QString elsewhere = testenv::FreshDir(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QDir().mkpath(Base + QStringLiteral("Zorvik")));
  ASSERT_TRUE(QFile::link(elsewhere, Folder()));
  const TOfficeOutcome outcome = Export().OpenInMSWord(QStringLiteral("Unknown words"), Words({"a"}));
  ASSERT_TRUE(outcome);
  EXPECT_FALSE(outcome->ApplicationMissing);
  EXPECT_TRUE(outcome->Message.contains(Folder())) << outcome->Message.toStdString();
  EXPECT_TRUE(Opened.isEmpty());
  EXPECT_TRUE(QDir(elsewhere).isEmpty());
}
#endif

TEST_F(OfficeExportTest, WhenNoApplicationOpensTheFileTheFailureSaysSo) {
  OpenError = QStringLiteral("No application is set up to open the file");
  for (const TOfficeOutcome& outcome :
       {Export().OpenInMSWord(QStringLiteral("Unknown words"), Words({"a"})),
        Export().OpenInMSExcel(QStringLiteral("Unknown words"), {{QStringLiteral("a"), 1}})}) {
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->ApplicationMissing);
    EXPECT_EQ(outcome->Message, OpenError);
  }
  // Both files were written and handed over before the open failed.
  EXPECT_EQ(Opened.size(), 2);
}

}  // namespace
