// One declaration's runs one after the other: the speller of a run serves the next while its
// dictionary's files stay as they were, and every run reports exactly what a run with a new
// speller would, failure messages included.

#include "platform/Platform.h"
#include "plugin/UZVSpeller.h"
#include "support/TestEnv.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct TBetweenRuns : ::testing::Test {
  void SetUp() override {
    env.Set("ZORVIK_SPELLER_NONINTERACTIVE", "1");
    folder = testenv::FreshDir(QStringLiteral("plugin"));
    testenv::LinkOrCopy(QStringLiteral(ZV_PLUGIN_DIR "/libhunspell" ZV_LIB_SUFFIX),
                        folder + QStringLiteral("/libhunspell" ZV_LIB_SUFFIX));
    platform::SetModuleFileNameForTesting(folder + QStringLiteral("/ZorvikQASpellerH_nl_NL" ZV_LIB_SUFFIX));
  }
  void TearDown() override {
    platform::SetMessageHandler({});
    platform::SetModuleFileNameForTesting({});
  }

  // A dictionary of the given words under the plug-in's own file names.
  void WriteDictionary(const QStringList& aWords) {
    testenv::WriteFile(folder + QStringLiteral("/nl_NL.aff"), "SET UTF-8\n");
    WriteWords(aWords);
  }
  void WriteWords(const QStringList& aWords) {
    testenv::WriteFile(Dic(), QByteArray::number(aWords.size()) + '\n' + aWords.join(u'\n').toUtf8() + '\n');
  }
  QString Dic() const { return folder + QStringLiteral("/nl_NL.dic"); }

  // One whole run over one target; the words reported.
  QStringList Run(const QString& aTarget) {
    speller.DoProcessBegin(nullptr);
    // A batch run's beginning routes messages to the standard error; the test takes them here.
    platform::SetMessageHandler(
        [this](const QString&, const QString& aText, platform::MessageKind) { messages << aText; });
    TQASegmentInfo info{};
    info.WSource = u"";
    info.WTarget = reinterpret_cast<const char16_t*>(aTarget.utf16());
    info.SegId = reinterpret_cast<void*>(1);
    speller.DoProcessSegment(info);
    QStringList words;
    for (const TQAPluginResult* r = speller.DoGetFirstResult(); r; r = speller.DoGetNextResult())
      words << QString::fromUtf16(r->Text);
    speller.DoProcessEnd();
    words.sort();
    return words;
  }

  testenv::ScopedEnv env;
  QString folder;
  QStringList messages;
  TDeclareSpeller speller;
};

const QString kTarget = QStringLiteral("huis boom zwuip");

TEST_F(TBetweenRuns, AFailedOpeningIsTriedAndReportedAgainByTheNextRun) {
  const QString missing = QStringLiteral("File does not exist: ") + Dic();
  const QStringList all{QStringLiteral("boom"), QStringLiteral("huis"), QStringLiteral("zwuip")};
  EXPECT_EQ(Run(kTarget), all);
  EXPECT_EQ(messages, QStringList{missing});
  EXPECT_EQ(Run(kTarget), all);
  EXPECT_EQ(messages, (QStringList{missing, missing}));

  WriteDictionary({QStringLiteral("huis"), QStringLiteral("boom")});
  EXPECT_EQ(Run(kTarget), QStringList{QStringLiteral("zwuip")});
  EXPECT_EQ(messages.size(), 2);

  // The files gone: the next run opens anew, and fails as a first run would.
  QFile::remove(Dic());
  EXPECT_EQ(Run(kTarget), all);
  EXPECT_EQ(messages, (QStringList{missing, missing, missing}));
}

TEST_F(TBetweenRuns, TheDictionaryIsReadAgainOnlyWhenItsFilesChange) {
  WriteDictionary({QStringLiteral("huis"), QStringLiteral("boom")});
  EXPECT_EQ(Run(kTarget), QStringList{QStringLiteral("zwuip")});

  // The same size and last-write time: the open dictionary serves on, answers remembered.
  const QDateTime time = QFileInfo(Dic()).lastModified();
  WriteWords({QStringLiteral("huis"), QStringLiteral("zwui")});
  {
    QFile file(Dic());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
  }
  EXPECT_EQ(Run(kTarget), QStringList{QStringLiteral("zwuip")});

  // A new size (or time) is a new dictionary.
  WriteWords({QStringLiteral("huis"), QStringLiteral("zwuip")});
  EXPECT_EQ(Run(kTarget), QStringList{QStringLiteral("boom")});
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

}  // namespace
