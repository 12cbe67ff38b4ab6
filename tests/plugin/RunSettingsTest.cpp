/*
 * Checks how the run settings and the list of unknown words become bytes, and how both are kept as
 * two files in a user's folder under the temporary folder. The record and list tests work on byte
 * arrays; the RunSettingsFiles tests save through the real files and compare the raw bytes or read
 * them back. Two rules recur: a refused read leaves the caller's mode and options as they were,
 * and a failed save leaves the old file whole. The write limit and the log handler are
 * process-wide, so each change has to be undone before the next test.
 */
#include "plugin/URunSettings.h"
#include "platform/Log.h"
#include "platform/PlainFile.h"
#include "platform/PosixAt.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#endif

namespace {

QByteArray Hex(const char* aHex) { return QByteArray::fromHex(aHex); }

using testenv::Utf16le;

// Builds a record by hand, so that decoding is checked against bytes the encoder did not make.
// Mode sits at offset 4, the option count at 8 and the option bits at 12; the rest after the two
// signature bytes is zero. aSize must be at least 16, because the fields are written whatever the
// size.
QByteArray Record(std::uint32_t aMode, std::int32_t aCount, std::uint32_t aBits, int aSize = 256) {
  QByteArray r(aSize, '\0');
  auto put = [&r](int off, std::uint32_t v) {
    // Low byte first on any machine: 0x100 is stored as 00 01 00 00.
    for (int i = 0; i < 4; ++i) r[off + i] = static_cast<char>(v >> (8 * i));
  };
  r[0] = char(0xA5);
  r[1] = char(0x5A);
  put(4, aMode);
  put(8, static_cast<std::uint32_t>(aCount));
  put(12, aBits);
  return r;
}

// Every test gets its own temporary folder.
class RunSettingsFiles : public ::testing::Test {
protected:
  void SetUp() override {
    tmp = testenv::FreshDir(QStringLiteral("tmp"));
    env.Set("TMPDIR", QFile::encodeName(tmp).constData());
#ifdef _WIN32
    // Windows takes its temporary folder from TMP (GetTempPathW).
    env.Set("TMP", QFile::encodeName(tmp).constData()).Set("TEMP", QFile::encodeName(tmp).constData());
#endif
    folder = tmp + QStringLiteral("/Zorvik");
    settings = folder + QStringLiteral("/ZorvikQASpellerF1.cfg");
    items = settings + QStringLiteral(".items");
  }
  // The limit is process-wide. Lifting it here also covers a test that an ASSERT ends early.
  void TearDown() override { platform::SetReplaceWriteLimitForTesting(-1); }
  // Opens a file of the folder for reading, as another program would.
  static platform::TUniqueFd OpenForReading(const QString& aPath) {
    return platform::TUniqueFd(::openat(AT_FDCWD, platform::EncodeFileName(aPath).constData(), O_RDONLY));
  }
  testenv::ScopedEnv env;
  QString tmp, folder, settings, items;
};

// ---- The record ----------------------------------------------------------------------------------

TEST(RunSettingsRecord, EncodesByteForByte) {
  const QByteArray r = EncodeRunSettings(wmAccept, TZVSpellerOptions::FromByte(7));
  ASSERT_EQ(r.size(), 256);
  // After the signature come mode 1, count 7 and bits 7, four bytes each, low byte first. The
  // count is how many options the record knows, not how many are set: the discard record below has
  // count 7 with bits 0.
  EXPECT_EQ(r.left(16), Hex("a55a0000"
                            "01000000"
                            "07000000"
                            "07000000"));
  EXPECT_EQ(r.mid(16), QByteArray(240, '\0'));
  EXPECT_EQ(EncodeRunSettings(wmDiscard, {}).left(16), Hex("a55a0000"
                                                           "00000000"
                                                           "07000000"
                                                           "00000000"));
  // Compounds of known words is bit 6, counted by the 7 before it.
  EXPECT_EQ(EncodeRunSettings(wmDiscard, TZVSpellerOptions::FromByte(0x7F)).mid(8, 8), Hex("07000000"
                                                                                           "7f000000"));
}

TEST(RunSettingsRecord, DecodesByTheRules) {
  // 0x15 has options 0, 2 and 4 set, and the mode starts as accept. Every refused row expects
  // exactly these values back, so a decoder that writes before it has checked everything fails
  // here.
  const TZVSpellerOptions start = TZVSpellerOptions::FromByte(0x15);
  // The count decides which bits are read: with 0 or less the options stay as they were, with 1 or
  // 6 bits 0 to 5 are taken, and with 7 bit 6 as well. Bits 0x41 therefore give 0x01 under count 6
  // and 0x41 under count 7.
  const struct Case {
    const char* what;
    QByteArray record;
    bool valid;
    TWorkingMode mode;
    std::uint8_t options;
  } cases[] = {
      {"zeros: discard, options kept", QByteArray(256, '\0'), true, wmDiscard, 0x15},
      {"accept with options 7", Record(1, 6, 7), true, wmAccept, 7},
      {"count 6, bits 0 clears", Record(1, 6, 0), true, wmAccept, 0},
      {"only bits 6..31 clear", Record(0, 6, 0xFFFFFFC0u), true, wmDiscard, 0},
      {"all bits give all six", Record(0, 1, 0xFFFFFFFFu), true, wmDiscard, 0x3F},
      {"bit 6 of a six-option record ignored", Record(0, 6, 0x41), true, wmDiscard, 0x01},
      {"bit 6 of a seven-option record: compounds", Record(0, 7, 0x41), true, wmDiscard, 0x41},
      {"bits 7..31 ignored", Record(0, 7, 0xFFFFFF80u), true, wmDiscard, 0},
      {"negative count keeps options", Record(1, -1, 7), true, wmAccept, 0x15},
      {"signature not checked",
       [] {
         auto r = Record(1, 6, 3);
         r[0] = r[1] = 0;
         return r;
       }(),
       true, wmAccept, 3},
      {"only the low byte is the mode", Record(0x100, 6, 3), true, wmDiscard, 3},
      {"mode byte 2 is invalid", Record(2, 6, 3), false, wmAccept, 0x15},
      {"mode byte 255 is invalid", Record(0xFF, 6, 3), false, wmAccept, 0x15},
      {"255 bytes", Record(0, 6, 3, 255), false, wmAccept, 0x15},
      {"257 bytes", Record(0, 6, 3, 257), false, wmAccept, 0x15},
      {"empty", QByteArray(), false, wmAccept, 0x15},
  };
  for (const Case& c : cases) {
    TWorkingMode mode = wmAccept;
    TZVSpellerOptions options = start;
    EXPECT_EQ(DecodeRunSettings(c.record, mode, options), c.valid) << c.what;
    EXPECT_EQ(mode, c.mode) << c.what;
    EXPECT_EQ(options.ToByte(), c.options) << c.what;
  }
}

// ---- The word list -------------------------------------------------------------------------------

TEST(WordListFormat, DecodesLinesUpToANul) {
  // CR, LF and CR LF all end a line, and empty lines add nothing. Huis and huis share one key and
  // count as two instances, shown in lower case; a lone Beta keeps its capital under the key beta.
  // HUIS has a key of its own. At a NUL the letters before it still make a word: tw is kept, the
  // rest of that line and drie are not.
  const struct Case {
    const char* what;
    QByteArray bytes;
    QStringList keys;
    QStringList texts;
    std::vector<size_t> instances;
  } cases[] = {
      {"forms of one key", Utf16le(u"Huis\r\n\r\nhuis\n"), {"huis"}, {"huis"}, {2}},
      {"NUL ends the list", Utf16le(u"een\r\ntw\0ee\r\ndrie\r\n"), {"een", "tw"}, {"een", "tw"}, {1, 1}},
      {"no final break", Utf16le(u"alfa\r\nbeta"), {"alfa", "beta"}, {"alfa", "beta"}, {1, 1}},
      {"CR or LF alone", Utf16le(u"\r\rBeta\ralfa\n\n"), {"alfa", "beta"}, {"alfa", "Beta"}, {1, 1}},
      {"odd trailing byte", Utf16le(u"kat\r\n") + QByteArray("x"), {"kat"}, {"kat"}, {1}},
      {"capitals keep their own key", Utf16le(u"HUIS\r\nhuis\r\n"), {"huis", "HUIS"}, {"huis", "HUIS"}, {1, 1}},
      {"empty file", QByteArray(), {}, {}, {}},
      {"only breaks", Utf16le(u"\r\n\r\n"), {}, {}, {}},
  };
  for (const Case& c : cases) {
    TUnknownWordList list;
    DecodeWordList(c.bytes, list);
    ASSERT_EQ(list.Count(), c.keys.size()) << c.what;
    for (int i = 0; i < list.Count(); ++i) {
      EXPECT_EQ(list.GetText(i), c.keys[i]) << c.what;
      EXPECT_EQ(list.GetUnknownWord(i)->Text(), c.texts[i]) << c.what;
      const auto& data = list.GetUnknownWord(i)->Data();
      EXPECT_EQ(data.size(), c.instances[size_t(i)]) << c.what;
      // The file holds words only, so each instance has null for its segment.
      for (const TSegmentData* d : data) EXPECT_EQ(d, nullptr) << c.what;
    }
  }
}

TEST(WordListFormat, EncodesTextsInKeyOrderWithCrLf) {
  TUnknownWordList list;
  list.Add(QStringLiteral("zebra"), nullptr);
  list.Add(QStringLiteral("Appel"), nullptr);
  list.Add(QStringLiteral("één"), nullptr);
  // The order follows the keys and not the code units: één starts with U+00E9 and would otherwise
  // come after zebra. What is written is the text, so Appel keeps its capital.
  EXPECT_EQ(EncodeWordList(list), Utf16le(u"Appel\r\néén\r\nzebra\r\n"));
  TUnknownWordList empty;
  EXPECT_TRUE(EncodeWordList(empty).isEmpty());
}

// ---- The files -----------------------------------------------------------------------------------

// Permission bits: POSIX systems only (the user's folders on Windows are private by their access lists).
#ifndef _WIN32
TEST_F(RunSettingsFiles, FolderIsCreatedForTheUserAlone) {
  EXPECT_EQ(GetSettingsFolder(), folder + u'/');
  EXPECT_EQ(GetSettingsFileName(), settings);
  EXPECT_EQ(GetWordListFileName(), items);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}
#endif

// TMPDIR names the temporary folder: POSIX systems only.
#ifndef _WIN32
TEST_F(RunSettingsFiles, MissingParentsAreCreated) {
  env.Set("TMPDIR", QFile::encodeName(tmp + QStringLiteral("/a/b")).constData());
  EXPECT_EQ(GetSettingsFolder(), tmp + QStringLiteral("/a/b/Zorvik/"));
}
#endif

TEST_F(RunSettingsFiles, SettingsRoundTripThroughTheFile) {
  WriteRunSettings(wmDiscard, TZVSpellerOptions::FromByte(0x29));
  EXPECT_EQ(testenv::ReadFile(settings), EncodeRunSettings(wmDiscard, TZVSpellerOptions::FromByte(0x29)));
  TWorkingMode mode = wmAccept;
  TZVSpellerOptions options = kDefaultSpellerOptions;
  EXPECT_TRUE(ReadRunSettings(mode, options));
  EXPECT_EQ(mode, wmDiscard);
  EXPECT_EQ(options.ToByte(), 0x29);
  // Writing again replaces the content entirely.
  testenv::WriteFile(settings, QByteArray(1000, 'x'));
  WriteRunSettings(wmAccept, TZVSpellerOptions::FromByte(7));
  EXPECT_EQ(testenv::ReadFile(settings).size(), 256);
}

TEST_F(RunSettingsFiles, WrongSizedOrMissingFileChangesNothing) {
  for (const QByteArray& content : {Record(0, 6, 3, 255), Record(0, 6, 3, 257)}) {
    testenv::WriteFile(settings, content);
    TWorkingMode mode = wmAccept;
    TZVSpellerOptions options = kDefaultSpellerOptions;
    EXPECT_FALSE(ReadRunSettings(mode, options));
    EXPECT_EQ(mode, wmAccept);
    EXPECT_EQ(options, kDefaultSpellerOptions);
  }
  QFile::remove(settings);
  TWorkingMode mode = wmAccept;
  TZVSpellerOptions options = kDefaultSpellerOptions;
  EXPECT_FALSE(ReadRunSettings(mode, options));
  TUnknownWordList list;
  ReadWordList(list);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(RunSettingsFiles, WordListRoundTripsAndAnEmptyListGivesAnEmptyFile) {
  TUnknownWordList list;
  list.Add(QStringLiteral("Huis"), nullptr);
  list.Add(QStringLiteral("fiets"), nullptr);
  WriteWordList(list);
  EXPECT_EQ(testenv::ReadFile(items), Utf16le(u"fiets\r\nHuis\r\n"));
  TUnknownWordList back;
  ReadWordList(back);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.GetUnknownWord(1)->Text(), QStringLiteral("Huis"));

  // An empty list still has to be written, or the words of the earlier save would come back at the
  // next read.
  TUnknownWordList empty;
  WriteWordList(empty);
  ASSERT_TRUE(QFileInfo::exists(items));
  EXPECT_EQ(QFileInfo(items).size(), 0);
}

// A reader ignores a file that another process holds for writing; a writer waits for nobody and
// leaves the file alone.
TEST_F(RunSettingsFiles, LockedFilesAreLeftAlone) {
  WriteRunSettings(wmDiscard, TZVSpellerOptions::FromByte(1));
  // flock ties a lock to one opening of the file, so this descriptor conflicts with the ones the
  // code opens even within the same process. held must stay in scope, since closing it drops the
  // lock.
  const platform::TUniqueFd held = OpenForReading(settings);
  const int fd = held.Get();
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  TWorkingMode mode = wmAccept;
  TZVSpellerOptions options;
  EXPECT_FALSE(ReadRunSettings(mode, options));
  EXPECT_EQ(mode, wmAccept);
  // Under a reader's shared lock a writer gives up and the content stays.
  ASSERT_EQ(::flock(fd, LOCK_SH), 0);
  // The second flock turned the exclusive lock on the same descriptor into a shared one, which is
  // already enough to make the save give up.
  EXPECT_FALSE(WriteRunSettings(wmAccept, TZVSpellerOptions::FromByte(7)));
  EXPECT_EQ(testenv::ReadFile(settings), EncodeRunSettings(wmDiscard, TZVSpellerOptions::FromByte(1)));
  // Other readers are welcome.
  EXPECT_TRUE(ReadRunSettings(mode, options));
}

// Another program may hold the file open without a lock (a reader between its lock and its close,
// a virus scanner): the save still replaces it, and the holder keeps reading the old content.
TEST_F(RunSettingsFiles, ASaveReplacesAFileThatOthersHoldOpen) {
  const QByteArray first = EncodeRunSettings(wmDiscard, TZVSpellerOptions::FromByte(1));
  ASSERT_TRUE(WriteRunSettings(wmDiscard, TZVSpellerOptions::FromByte(1)));
  {
    const platform::TUniqueFd held = OpenForReading(settings);
    ASSERT_TRUE(held.Valid());
    EXPECT_TRUE(WriteRunSettings(wmAccept, TZVSpellerOptions::FromByte(7)));
    EXPECT_EQ(testenv::ReadFile(settings), EncodeRunSettings(wmAccept, TZVSpellerOptions::FromByte(7)));
    // The held descriptor still gives the first record: the save put a new file under the name and
    // did not write into the open one.
    EXPECT_EQ(platform::ReadOpenFile(held, 1024).Bytes, first);
  }
  TUnknownWordList list;
  list.Add(QStringLiteral("Rhodos"), nullptr);
  ASSERT_TRUE(WriteWordList(list));
  {
    const platform::TUniqueFd heldList = OpenForReading(items);
    list.Add(QStringLiteral("Lesbos"), nullptr);
    EXPECT_TRUE(WriteWordList(list));
  }
  TUnknownWordList back;
  ReadWordList(back);
  EXPECT_EQ(back.Count(), 2);
  // Nothing is left beside the two files once the holders are gone.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2)
      << QDir(folder).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
}

// A save that cannot be completed (a full disk) says so, keeps an old file whole and leaves no
// empty file behind for a first save.
TEST_F(RunSettingsFiles, AFailedSaveIsReportedAndLeavesNoEmptyFile) {
  // Ten bytes are too few for either save: the record takes 256, and Kreta with its CR LF takes 7
  // units, so 14 bytes.
  platform::SetReplaceWriteLimitForTesting(10);
  EXPECT_FALSE(WriteRunSettings(wmAccept, {}));
  TUnknownWordList list;
  list.Add(QStringLiteral("Kreta"), nullptr);
  EXPECT_FALSE(WriteWordList(list));
  // Hidden names are listed too, so a temporary file left behind would be seen as well.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());

  platform::SetReplaceWriteLimitForTesting(-1);
  ASSERT_TRUE(WriteRunSettings(wmDiscard, TZVSpellerOptions::FromByte(3)));
  platform::SetReplaceWriteLimitForTesting(10);
  EXPECT_FALSE(WriteRunSettings(wmAccept, {}));
  EXPECT_EQ(testenv::ReadFile(settings), EncodeRunSettings(wmDiscard, TZVSpellerOptions::FromByte(3)));
}

// The lines the diagnostic category writes while it is in place, with the rules given.
class TLogCapture {
public:
  // Qt takes a plain function pointer as its handler, so the lambda can capture nothing and the
  // lines go to a static that all captures share. It is emptied here, so only one capture can be
  // used at a time.
  explicit TLogCapture(const QString& aRules) {
    QLoggingCategory::setFilterRules(aRules);
    Lines().clear();
    FPrevious = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& aContext, const QString& aText) {
      if (aContext.category && std::strcmp(aContext.category, "zorvik.speller") == 0) Lines().push_back(aText);
    });
  }
  // Puts the earlier handler back and drops the rules; a handler left in place would go on
  // swallowing the messages of later tests.
  ~TLogCapture() {
    qInstallMessageHandler(FPrevious);
    QLoggingCategory::setFilterRules(QString());
  }
  TLogCapture(const TLogCapture&) = delete;
  TLogCapture& operator=(const TLogCapture&) = delete;
  static QStringList& Lines() {
    static QStringList lines;
    return lines;
  }

private:
  QtMessageHandler FPrevious = nullptr;
};

// A save that fails writes one line naming the file and the system's reason, and only when the
// category is switched on; the words of the list never appear in it.
TEST_F(RunSettingsFiles, AFailedSaveIsLoggedOnlyWhenTheCategoryIsOn) {
  if (qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
    GTEST_SKIP() << "rules from the environment override the test's own";
  TUnknownWordList list;
  list.Add(QStringLiteral("geheimwoord"), nullptr);
  platform::SetReplaceWriteLimitForTesting(10);
  {
    // Braces are needed: with round brackets the line would declare a function and no capture
    // would exist.
    const TLogCapture off{QString()};
    EXPECT_FALSE(platform::lcSpeller().isDebugEnabled());
    EXPECT_FALSE(WriteRunSettings(wmAccept, {}));
    EXPECT_FALSE(WriteWordList(list));
    EXPECT_EQ(TLogCapture::Lines(), QStringList());
  }
  const struct {
    const char* File;
    std::function<bool()> Save;
  } cases[] = {
      {"ZorvikQASpellerF1.cfg", [] { return WriteRunSettings(wmAccept, {}); }},
      {"ZorvikQASpellerF1.cfg.items", [&list] { return WriteWordList(list); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const TLogCapture on{QStringLiteral("zorvik.speller.debug=true")};
    EXPECT_FALSE(c.Save());
    ASSERT_EQ(TLogCapture::Lines().size(), 1);
    const QString line = TLogCapture::Lines().front();
    EXPECT_TRUE(line.startsWith(QLatin1String(c.File) + QLatin1String(" not saved:"))) << line.toStdString();
    // The write limit acts as a full disk, so the reason is ENOSPC; its wording is taken from the
    // same function, as it differs between systems.
    EXPECT_TRUE(line.contains(platform::SystemReason(ENOSPC))) << line.toStdString();
    EXPECT_FALSE(line.contains(QLatin1String("geheimwoord")));
  }
}

// Links, other users, an unknown temporary folder and pipes: POSIX systems only.
#ifndef _WIN32
TEST_F(RunSettingsFiles, PlantedLinkInPlaceOfTheFolderIsNotFollowed) {
  const QString elsewhere = testenv::FreshDir(QStringLiteral("victim"));
  ASSERT_TRUE(QFile::link(elsewhere, folder));
  // The link leads to a good record with mode discard and all six options, so following it would
  // change the mode below.
  testenv::WriteFile(elsewhere + QStringLiteral("/ZorvikQASpellerF1.cfg"), Record(0, 6, 0x3F));
  EXPECT_TRUE(GetSettingsFolder().isEmpty());
  EXPECT_TRUE(GetSettingsFileName().isEmpty());
  TWorkingMode mode = wmAccept;
  TZVSpellerOptions options = kDefaultSpellerOptions;
  EXPECT_FALSE(ReadRunSettings(mode, options));
  EXPECT_EQ(mode, wmAccept);
  WriteRunSettings(wmAccept, {});
  TUnknownWordList list;
  list.Add(QStringLiteral("geheim"), nullptr);
  WriteWordList(list);
  EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files), QStringList{QStringLiteral("ZorvikQASpellerF1.cfg")});
  EXPECT_EQ(testenv::ReadFile(elsewhere + QStringLiteral("/ZorvikQASpellerF1.cfg")), Record(0, 6, 0x3F));
}
#endif

#ifndef _WIN32
TEST_F(RunSettingsFiles, PlantedLinksInPlaceOfTheFilesAreNotFollowed) {
  ASSERT_FALSE(GetSettingsFolder().isEmpty());
  const QString victim = testenv::FreshDir(QStringLiteral("victim")) + QStringLiteral("/file");
  testenv::WriteFile(victim, Record(0, 6, 0x3F));
  ASSERT_TRUE(QFile::link(victim, settings));
  ASSERT_TRUE(QFile::link(victim, items));
  TWorkingMode mode = wmAccept;
  TZVSpellerOptions options = kDefaultSpellerOptions;
  EXPECT_FALSE(ReadRunSettings(mode, options));
  WriteRunSettings(wmAccept, {});
  TUnknownWordList list;
  list.Add(QStringLiteral("geheim"), nullptr);
  WriteWordList(list);
  TUnknownWordList back;
  ReadWordList(back);
  // Had the save replaced the link by a file, geheim would be read back here and the count would
  // be 1.
  EXPECT_EQ(back.Count(), 0);
  EXPECT_EQ(testenv::ReadFile(victim), Record(0, 6, 0x3F));
}
#endif

#ifndef _WIN32
TEST_F(RunSettingsFiles, FolderOfAnotherUserIsNeitherReadNorWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the folder to another user";
  ASSERT_TRUE(QDir().mkpath(folder));
  testenv::WriteFile(settings, Record(0, 6, 0x3F));
  // Root can read and write the folder whoever owns it, so a refusal here must come from checking
  // the owner and not from the access bits.
  ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
  EXPECT_TRUE(GetSettingsFolder().isEmpty());
  TWorkingMode mode = wmAccept;
  TZVSpellerOptions options = kDefaultSpellerOptions;
  EXPECT_FALSE(ReadRunSettings(mode, options));
  EXPECT_EQ(mode, wmAccept);
  WriteRunSettings(wmAccept, {});
  EXPECT_EQ(testenv::ReadFile(settings), Record(0, 6, 0x3F));
}
#endif

#ifndef _WIN32
TEST_F(RunSettingsFiles, UnknownTemporaryFolderMeansNoFiles) {
  // With all three unset nothing names a place for the folder, and each file name comes back empty
  // instead of as a path relative to the current directory.
  env.Set("TMPDIR", nullptr).Set("HOME", nullptr).Set("XDG_CACHE_HOME", nullptr);
  EXPECT_TRUE(GetSettingsFolder().isEmpty());
  EXPECT_TRUE(GetSettingsFileName().isEmpty());
  EXPECT_TRUE(GetWordListFileName().isEmpty());
  TWorkingMode mode = wmAccept;
  TZVSpellerOptions options = kDefaultSpellerOptions;
  EXPECT_FALSE(ReadRunSettings(mode, options));
  WriteRunSettings(wmDiscard, {});  // nowhere to go, and no crash
}
#endif

#ifndef _WIN32
TEST_F(RunSettingsFiles, PlantedPipeDoesNotBlockTheReader) {
  ASSERT_FALSE(GetSettingsFolder().isEmpty());
  // Opening a pipe normally waits for the other end, and nobody opens it here: a reader or writer
  // that waits would hang the test rather than fail it.
  ASSERT_EQ(::mkfifo(QFile::encodeName(items).constData(), 0600), 0);
  TUnknownWordList list;
  ReadWordList(list);
  WriteWordList(list);
  EXPECT_EQ(list.Count(), 0);
}
#endif

}  // namespace

// ---- Replacing the word list ------------------------------------------------------------------------

// A child process with a file-size limit: POSIX systems only.
#ifndef _WIN32
namespace {

// Each word is woord and a number of six digits, such as woord000003. With CR LF that makes 13
// units, or 26 bytes in UTF-16, whatever the number, and the sizes in the test below rest on it.
void AddWords(TUnknownWordList& aList, int aCount) {
  for (int i = 0; i < aCount; ++i) aList.Add(QStringLiteral("woord%1").arg(i, 6, 10, QLatin1Char('0')), nullptr);
}

// Writes the list in a child process whose files may not grow past aLimit bytes, as on a full
// disk. With aKilled the child dies of it mid-write (the default action of SIGXFSZ); otherwise the
// write fails and the child goes on.
int WriteInChildWithFileLimit(const TUnknownWordList& aList, rlim_t aLimit, bool aKilled) {
  // The child gets its own copy of the list and of the signal and limit settings, so nothing done
  // there reaches the test process.
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, aKilled ? SIG_DFL : SIG_IGN);
    const rlimit limit{aLimit, aLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The result is dropped: exit status 0 only says that the child came through the save, not
    // that the save worked. _exit skips the exit handlers and the test's own clean-up, which
    // belong to the parent.
    WriteWordList(aList);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

}  // namespace

TEST_F(RunSettingsFiles, AFullDiskOrAnInterruptedWriteLeavesTheOldListWhole) {
  TUnknownWordList few, big;
  AddWords(few, 3);
  AddWords(big, 4000);  // 104,000 bytes
  WriteWordList(few);
  const QByteArray old = testenv::ReadFile(items);
  ASSERT_EQ(old.size(), 3 * 13 * 2);

  // 61,440 bytes is less than the 104,000 of the big list, so the write breaks off partway. The
  // old file must not have been touched by then.
  const int failed = WriteInChildWithFileLimit(big, 61440, false);
  EXPECT_TRUE(WIFEXITED(failed) && WEXITSTATUS(failed) == 0);
  EXPECT_EQ(testenv::ReadFile(items), old);
  // A process killed by the signal cannot tidy up, so its temporary file stays beside the list
  // until a later save.
  const int killed = WriteInChildWithFileLimit(big, 61440, true);
  EXPECT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGXFSZ) << killed;
  EXPECT_EQ(testenv::ReadFile(items), old);
  TUnknownWordList back;
  ReadWordList(back);
  EXPECT_EQ(back.Count(), 3);

  // The write that succeeds replaces the list and removes what the killed writer left behind.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2) << "the killed writer's temporary file";
  WriteWordList(big);
  TUnknownWordList all;
  ReadWordList(all);
  EXPECT_EQ(all.Count(), 4000);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("ZorvikQASpellerF1.cfg.items")});
}
#endif

#ifndef _WIN32
TEST_F(RunSettingsFiles, ATemporaryFolderThatIsNotValidTextIsUsedAsItIs) {
  // E9 on its own is not valid UTF-8, so a path turned into text and back would name another
  // folder.
  const QByteArray odd = QFile::encodeName(tmp) + "/caf\xe9";
  ASSERT_EQ(::mkdir(odd.constData(), 0700), 0);
  qputenv("TMPDIR", odd);
  WriteRunSettings(wmAccept, {});
  TUnknownWordList list;
  list.Add(QStringLiteral("huis"), nullptr);
  WriteWordList(list);
  struct stat st {};
  EXPECT_EQ(::stat((odd + "/Zorvik/ZorvikQASpellerF1.cfg").constData(), &st), 0);
  EXPECT_EQ(st.st_size, 256);
  EXPECT_EQ(::stat((odd + "/Zorvik/ZorvikQASpellerF1.cfg.items").constData(), &st), 0);
  // Nothing beside it (names counted as bytes: the folder's own name is not valid text).
  int entries = 0;
  if (DIR* const d = ::opendir(QFile::encodeName(tmp).constData())) {
    while (const dirent* e = ::readdir(d))
      entries += std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0;
    ::closedir(d);
  }
  // The one entry is the folder made above; a second would be a folder made under a changed form
  // of its name.
  EXPECT_EQ(entries, 1);
  TWorkingMode mode = wmDiscard;
  TZVSpellerOptions options = kDefaultSpellerOptions;
  EXPECT_TRUE(ReadRunSettings(mode, options));
  EXPECT_EQ(mode, wmAccept);
}
#endif
