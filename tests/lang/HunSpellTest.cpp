// The Hunspell adapter against the real Dutch dictionary and against tiny dictionaries of our own
// whose content and encoding the tests control.
#include "lang/UHunSpell.h"
#include "lang/UHunSpellLib.h"
#include "platform/Platform.h"
#include "support/TestEnv.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <vector>

namespace {

const QString kPluginDir = QStringLiteral(ZV_PLUGIN_DIR "/");
const QString kPluginLib = kPluginDir + QStringLiteral("libhunspell" ZV_LIB_SUFFIX);
const QString kFixtures = QStringLiteral(ZV_TEST_DATA_DIR "/speller/");

class HunSpellTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::SetMessageHandler([this](const QString& caption, const QString& text, platform::MessageKind kind) {
      EXPECT_EQ(caption, QStringLiteral("Velto Zorvik SpellChecker"));
      EXPECT_EQ(kind, platform::MessageKind::Error);
      messages.push_back(text);
    });
  }
  void TearDown() override {
    platform::SetMessageHandler({});
    platform::SetModuleFileNameForTesting({});
  }
  std::vector<QString> messages;
};

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

TEST_F(HunSpellTest, PathsComeFromThePluginFolder) {
  const QString folder = testenv::FreshDir(QStringLiteral("plugin"));
  platform::SetModuleFileNameForTesting(folder + QStringLiteral("/ZorvikQASpellerH_nl_NL" ZV_LIB_SUFFIX));

  THunSpell own(QStringLiteral("nl_NL"), QString(), QStringLiteral("."));
  EXPECT_EQ(own.LibPath(), folder + QStringLiteral("/libhunspell" ZV_LIB_SUFFIX));
  EXPECT_EQ(own.ActualDicFileName(), folder + QStringLiteral("/nl_NL.dic"));
  EXPECT_EQ(own.ActualAffFileName(), folder + QStringLiteral("/nl_NL.aff"));
  EXPECT_EQ(own.Status(), THunSpell::stUnloaded);

  // "." is resolved from the plug-in folder even when a dictionary folder is given.
  THunSpell elsewhere(QStringLiteral("nl_NL"), QStringLiteral("/opt/dict"), QStringLiteral("."));
  EXPECT_EQ(elsewhere.LibPath(), folder + QStringLiteral("/libhunspell" ZV_LIB_SUFFIX));
  EXPECT_EQ(elsewhere.ActualDictPath(), QStringLiteral("/opt/dict/"));

  THunSpell bare{QString(), QString(), QString()};
  EXPECT_EQ(bare.LibPath(), QString());
  EXPECT_EQ(bare.ActualDicFileName(), QString());
  EXPECT_TRUE(messages.empty());
}

// A dictionary folder whose name the ANSI code page of Windows cannot hold (Greek, Cyrillic)
// opens all the same: the adapter hands the library names it opens with wide characters.
TEST_F(HunSpellTest, ADictionaryFolderOutsideTheAnsiCodePageOpens) {
  const QString folder = testenv::FreshDir(QString::fromUtf16(u"woordenboek-\u03c8-\u0436"));
  for (const char* name : {"nl_NL.aff", "nl_NL.dic"})
    ASSERT_TRUE(testenv::LinkOrCopy(kPluginDir + QLatin1String(name), folder + u'/' + QLatin1String(name)));
  THunSpell dict(QStringLiteral("nl_NL"), folder, kPluginLib);
  EXPECT_TRUE(dict.Check(u"huis"));
  EXPECT_FALSE(dict.Check(u"huiss"));
  EXPECT_EQ(dict.Status(), THunSpell::stLoaded);
  EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
}

TEST_F(HunSpellTest, ChecksAndSuggestsWithTheDutchDictionary) {
  THunSpell dict(QStringLiteral("nl_NL"), kPluginDir, kPluginLib);
  EXPECT_TRUE(dict.Check(u"huis"));
  EXPECT_TRUE(dict.Check(U("één")));
  EXPECT_FALSE(dict.Check(u"huiss"));
  EXPECT_TRUE(dict.CheckUtf8("fiets"));
  EXPECT_TRUE(dict.CheckAnsi(QString(U("café")).toLocal8Bit()));  // the test locale is UTF-8
  EXPECT_EQ(dict.Status(), THunSpell::stLoaded);
  EXPECT_EQ(dict.Encoding(), QByteArray("UTF-8"));
  EXPECT_EQ(dict.CodePage(), 65001u);

  THunSpell::TStringArray suggestions{QStringLiteral("stale")};
  const int n = dict.GetSuggestions(u"huiss", suggestions);
  EXPECT_EQ(n, suggestions.size());
  EXPECT_TRUE(suggestions.contains(QStringLiteral("huis"))) << suggestions.join(u',').toStdString();
  EXPECT_FALSE(suggestions.contains(QStringLiteral("stale")));
  EXPECT_TRUE(messages.empty());
}

TEST_F(HunSpellTest, AWordWithAnEmbeddedNulIsNotJudgedByItsHead) {
  THunSpell dict(QStringLiteral("nl_NL"), kPluginDir, kPluginLib);
  EXPECT_TRUE(dict.Check(u"huis"));
  EXPECT_FALSE(dict.Check(QStringView(u"huis\0xyz", 8)));
}

struct EncodingCase {
  const char* folder;
  QByteArray encoding;
  std::uint32_t codePage;
};

TEST_F(HunSpellTest, DeclaredEncodingsMapToCodePages) {
  for (const EncodingCase& c : {EncodingCase{"latin9", "ISO8859-15", 28605}, EncodingCase{"utf8", "utf-8", 65001},
                                EncodingCase{"tis620", "TIS-620", 0}}) {
    SCOPED_TRACE(c.folder);
    THunSpell dict(QStringLiteral("xx_XX"), kFixtures + QLatin1String(c.folder), kPluginLib);
    ASSERT_TRUE(dict.Load());
    EXPECT_EQ(dict.Encoding(), c.encoding);
    EXPECT_EQ(dict.CodePage(), c.codePage);
    EXPECT_TRUE(dict.Check(u"huis"));
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(HunSpellTest, WordsAreConvertedToAnIso885915Dictionary) {
  THunSpell dict(QStringLiteral("xx_XX"), kFixtures + QStringLiteral("latin9"), kPluginLib);
  // œ exists in ISO 8859-15 only (0xBD), é in both.
  EXPECT_TRUE(dict.Check(U("œuvre")));
  EXPECT_TRUE(dict.CheckUtf8("caf\xc3\xa9"));
  EXPECT_FALSE(dict.Check(u"cafe"));

  THunSpell::TStringArray suggestions;
  dict.GetSuggestions(u"cafe", suggestions);
  EXPECT_TRUE(suggestions.contains(U("café"))) << suggestions.join(u',').toStdString();

  // U+2019 is looked up as an apostrophe by the UTF-16 check only; an 8-bit word keeps it,
  // and the Latin-9 dictionary cannot hold it.
  EXPECT_TRUE(dict.Check(U("zo’n")));
  EXPECT_TRUE(dict.Check(u"zo'n"));
  EXPECT_FALSE(dict.CheckUtf8(U("zo’n").toUtf8()));
}

TEST_F(HunSpellTest, AMissingFileIsReportedOnceUntilTheLibraryIsUnloaded) {
  const QString folder = testenv::FreshDir(QStringLiteral("nodic"));
  THunSpell dict(QStringLiteral("nl_NL"), folder, kPluginLib);
  EXPECT_FALSE(dict.Check(u"huis"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], QStringLiteral("File does not exist: ") + folder + QStringLiteral("/nl_NL.dic"));
  EXPECT_EQ(dict.Status(), THunSpell::stError);

  THunSpell::TStringArray suggestions{QStringLiteral("stale")};
  EXPECT_FALSE(dict.Check(u"huis"));
  EXPECT_EQ(dict.GetSuggestions(u"huis", suggestions), 0);
  EXPECT_TRUE(suggestions.isEmpty());
  EXPECT_FALSE(dict.Load());
  EXPECT_EQ(messages.size(), 1u);

  // Unloading the library ends the error: the next use tries again, and now finds the files.
  dict.Unload(true);
  EXPECT_EQ(dict.Status(), THunSpell::stUnloaded);
  dict.SetDictPath(kPluginDir);
  EXPECT_TRUE(dict.Check(u"huis"));
  EXPECT_EQ(messages.size(), 1u);
}

// A message box runs an event loop, so a check may arrive while the failure is still being shown:
// it must answer at once, without trying again or showing a second box.
TEST_F(HunSpellTest, ACheckWhileTheFailureIsShownTriesNothing) {
  const QString nodic = testenv::FreshDir(QStringLiteral("nodic-reentrant"));
  struct Case {
    const char* name;
    QString dictPath;
    QString libPath;
    size_t messages;
  };
  for (const Case& c : {Case{"missing .dic", nodic, kPluginLib, 1},
                        Case{"missing library", kPluginDir, QStringLiteral("/nonexistent/libhunspell.so"), 2}}) {
    SCOPED_TRACE(c.name);
    FreeHunspellLibrary();
    THunSpell dict(QStringLiteral("nl_NL"), c.dictPath, c.libPath);
    std::vector<QString> shown;
    int depth = 0;
    platform::SetMessageHandler([&](const QString&, const QString& text, platform::MessageKind) {
      shown.push_back(text);
      if (depth++ > 3) return;  // without the guard a fault would recurse until the stack runs out
      THunSpell::TStringArray suggestions;
      EXPECT_FALSE(dict.Check(u"huis"));
      EXPECT_EQ(dict.GetSuggestions(u"huis", suggestions), 0);
      EXPECT_EQ(dict.Status(), THunSpell::stError);
    });
    EXPECT_FALSE(dict.Check(u"huis"));
    EXPECT_EQ(shown.size(), c.messages);
    EXPECT_EQ(dict.Status(), THunSpell::stError);
  }
  FreeHunspellLibrary();
}

// Hunspell opens an empty or garbled .dic as a dictionary without words, and one cut short as a
// dictionary of few: that is a failure to report, as for a missing file, not a dictionary that
// finds (nearly) every word misspelled.
TEST_F(HunSpellTest, ADictionaryFileWithoutWordsIsReportedLikeAMissingOne) {
  const QByteArray aff = testenv::ReadFile(kFixtures + QStringLiteral("utf8/xx_XX.aff"));
  struct Case {
    const char* name;
    QByteArray dic;
    bool usable;
  };
  const Case cases[] = {
      {"empty", "", false},
      {"garbage", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe") + QByteArray(3000, '\x9c'), false},
      {"no word count", "huis\ncaf\xc3\xa9\n", false},
      {"a zero count", "0\nhuis\n", false},
      {"a count and nothing else",
       "\xEF\xBB\xBF"
       "12\n\n  \n",
       false},
      {"cut short", "40\nhuis\ncaf\xc3\xa9\nboom\n", false},
      {"one word",
       "\xEF\xBB\xBF"
       "1\r\nhuis\r\n",
       true},
      {"a count that is only a hint", "25\nhuis\ncaf\xc3\xa9\nboom\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    const QString folder = testenv::FreshDir(QStringLiteral("dic-") + QString::number(&c - cases));
    testenv::WriteFile(folder + QStringLiteral("/xx_XX.aff"), aff);
    testenv::WriteFile(folder + QStringLiteral("/xx_XX.dic"), c.dic);
    THunSpell dict(QStringLiteral("xx_XX"), folder, kPluginLib);
    EXPECT_EQ(dict.Check(u"huis"), c.usable);
    EXPECT_FALSE(dict.Check(u"huis2"));
    if (c.usable) {
      EXPECT_TRUE(messages.empty());
      continue;
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("Dictionary file holds no words or is cut short: ") + folder +
                               QStringLiteral("/xx_XX.dic"));
    EXPECT_EQ(dict.Status(), THunSpell::stError);
  }
}

TEST_F(HunSpellTest, AMissingAffixFileIsNamed) {
  THunSpell dict(QStringLiteral("xx_XX"), kFixtures + QStringLiteral("noaff"), kPluginLib);
  EXPECT_FALSE(dict.Check(u"huis"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], QStringLiteral("File does not exist: ") + kFixtures + QStringLiteral("noaff/xx_XX.aff"));
}

TEST_F(HunSpellTest, NoLanguageIsAnErrorWithoutMessage) {
  THunSpell dict(QString(), kPluginDir, kPluginLib);
  EXPECT_FALSE(dict.Check(u"huis"));
  EXPECT_EQ(dict.Status(), THunSpell::stError);
  EXPECT_TRUE(messages.empty());
}

TEST_F(HunSpellTest, ALibraryThatCannotLoadOrBindIsReported) {
  FreeHunspellLibrary();
  {
    THunSpell dict(QStringLiteral("nl_NL"), kPluginDir, QStringLiteral("/nonexistent/libhunspell.so"));
    EXPECT_FALSE(dict.Check(u"huis"));
    EXPECT_EQ(dict.Status(), THunSpell::stError);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("LoadLibrary: "))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("/nonexistent/libhunspell.so")));
    EXPECT_EQ(messages[1], QStringLiteral("Cannot load library: /nonexistent/libhunspell.so"));
  }
  messages.clear();
  {
    // A loadable library without the entry points.
    const QString other = QStringLiteral("/lib/x86_64-linux-gnu/libm.so.6");
    if (!QFile::exists(other)) GTEST_SKIP() << "no libm at the expected place";
    THunSpell dict(QStringLiteral("nl_NL"), kPluginDir, other);
    EXPECT_FALSE(dict.Check(u"huis"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("Cannot load library: ") + other);
    EXPECT_FALSE(HunspellLibraryLoaded());
  }
}

TEST_F(HunSpellTest, AnEmptyLibraryPathLoadsTheBareName) {
  FreeHunspellLibrary();
  THunSpell dict(QStringLiteral("nl_NL"), kPluginDir, QString());
  if (dict.Check(u"huis")) return;  // found through the system's search order
  ASSERT_FALSE(messages.empty());
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("LoadLibrary: libhunspell" ZV_LIB_SUFFIX)))
      << messages[0].toStdString();
  FreeHunspellLibrary();
}

TEST_F(HunSpellTest, UnloadAndReload) {
  THunSpell first(QStringLiteral("nl_NL"), kPluginDir, kPluginLib);
  THunSpell second(QStringLiteral("xx_XX"), kFixtures + QStringLiteral("latin9"), kPluginLib);
  ASSERT_TRUE(first.Check(u"huis"));
  const auto generation = HunspellLibraryGeneration();
  ASSERT_TRUE(second.Check(U("œuvre")));
  EXPECT_EQ(HunspellLibraryGeneration(), generation) << "two adapters share one library load";

  // Closing the dictionary keeps the library.
  first.Unload(false);
  EXPECT_EQ(first.Status(), THunSpell::stLoaded);
  EXPECT_TRUE(first.Check(u"huis"));
  EXPECT_EQ(HunspellLibraryGeneration(), generation);

  // Freeing the library through one adapter: the other must not use its old dictionary, and
  // opens a new one with the library loaded anew.
  first.Unload(true);
  EXPECT_EQ(first.Status(), THunSpell::stUnloaded);
  EXPECT_FALSE(HunspellLibraryLoaded());
  EXPECT_TRUE(second.Check(U("œuvre")));
  EXPECT_GT(HunspellLibraryGeneration(), generation);
  EXPECT_TRUE(first.Check(u"huis"));
  EXPECT_TRUE(messages.empty());
}

// An open dictionary stays current while nothing it was read from changes: a file's size or
// last-write time, the folder or the language each make it stale; so does a failed opening.
TEST_F(HunSpellTest, AnOpenDictionaryIsCurrentUntilWhatItWasReadFromChanges) {
  const QString folder = testenv::FreshDir(QStringLiteral("current"));
  for (const char* ext : {".aff", ".dic"})
    ASSERT_TRUE(QFile::copy(kFixtures + QStringLiteral("utf8/xx_XX") + QLatin1String(ext),
                            folder + QStringLiteral("/xx_XX") + QLatin1String(ext)));
  const QString dic = folder + QStringLiteral("/xx_XX.dic");
  const QString aff = folder + QStringLiteral("/xx_XX.aff");
  THunSpell dict(QStringLiteral("xx_XX"), folder, kPluginLib);
  EXPECT_FALSE(dict.OpenAndCurrent()) << "not open yet";
  dict.StartLoading();
  EXPECT_FALSE(dict.OpenAndCurrent()) << "still opening";
  ASSERT_TRUE(dict.Load());
  EXPECT_TRUE(dict.OpenAndCurrent());

  const auto setTime = [](const QString& aFile, const QDateTime& aTime) {
    QFile file(aFile);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(aTime, QFileDevice::FileModificationTime));
  };
  const QDateTime dicTime = QFileInfo(dic).lastModified();
  setTime(dic, dicTime.addSecs(-60));
  EXPECT_FALSE(dict.OpenAndCurrent()) << "the .dic file's time changed";
  setTime(dic, dicTime);
  EXPECT_TRUE(dict.OpenAndCurrent()) << "the same time again";

  const QDateTime affTime = QFileInfo(aff).lastModified();
  QByteArray affText = testenv::ReadFile(aff);
  testenv::WriteFile(aff, affText + "\n");
  setTime(aff, affTime);
  EXPECT_FALSE(dict.OpenAndCurrent()) << "the .aff file's size changed";
  dict.Unload(false);
  ASSERT_TRUE(dict.Load());
  EXPECT_TRUE(dict.OpenAndCurrent()) << "opened anew";

  dict.SetDictPath(kFixtures + QStringLiteral("utf8"));
  ASSERT_TRUE(dict.Load());
  EXPECT_TRUE(dict.OpenAndCurrent());
  QFile::remove(dic);
  dict.SetDictPath(folder);
  EXPECT_FALSE(dict.Load());
  EXPECT_FALSE(dict.OpenAndCurrent()) << "the opening failed";
  ASSERT_EQ(messages.size(), 1u);
  messages.clear();
}

TEST_F(HunSpellTest, SettersReopenOnlyOnChange) {
  THunSpell dict(QStringLiteral("xx_XX"), kFixtures + QStringLiteral("latin9"), kPluginLib);
  ASSERT_TRUE(dict.Load());
  dict.SetLang(QStringLiteral("xx_XX"));
  dict.SetDictPath(kFixtures + QStringLiteral("latin9"));
  EXPECT_EQ(dict.CodePage(), 28605u);
  dict.SetDictPath(kFixtures + QStringLiteral("utf8"));
  EXPECT_TRUE(dict.Check(U("œuvre")));
  EXPECT_EQ(dict.CodePage(), 65001u);
}

}  // namespace
