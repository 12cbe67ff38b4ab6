// Reading only plain files, with a cap, and replacing files without ever writing through a link or
// leaving a half-written file behind; the settings store's file and paths from the environment.
#include "platform/PlainFile.h"
#include "platform/Platform.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <chrono>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using platform::TReadStatus;

// The functions that work on bytes, and the POSIX calls, need the path in the file system's own
// encoding.
QByteArray Bytes(const QString& aPath) { return QFile::encodeName(aPath); }

TEST(PlainFile, OnlyPlainFilesAreReadAndNeverPastTheCap) {
  const QString dir = testenv::FreshDir(QStringLiteral("kinds"));
  testenv::WriteFile(dir + QStringLiteral("/plain"), "0123456789");
  // Nobody writes to this pipe, so a reader that opened it in blocking mode would hang the test
  // instead of failing it.
  ASSERT_EQ(::mkfifo(Bytes(dir + QStringLiteral("/fifo")).constData(), 0600), 0);
  // The two devices never reach an end of file. They are reached through links, so following a
  // link must still end in a check of what it points to.
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir + QStringLiteral("/zero")));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/urandom"), dir + QStringLiteral("/random")));
  ASSERT_TRUE(QFile::link(dir + QStringLiteral("/plain"), dir + QStringLiteral("/link")));
  ASSERT_TRUE(QFile::link(dir + QStringLiteral("/nowhere"), dir + QStringLiteral("/dangling")));
  // The cap is inclusive: ten bytes with cap 10 are Ok, while cap 4 gives TooLarge together with
  // the first four bytes. A link whose target is gone counts as Missing when followed, but a good
  // link that is refused counts as NotPlain.
  const struct Case {
    const char* Name;
    qint64 Cap;
    platform::TLinks Links;
    TReadStatus Status;
    QByteArray Bytes;
  } cases[] = {
      {"plain", 100, platform::TLinks::Follow, TReadStatus::Ok, "0123456789"},
      {"plain", 10, platform::TLinks::Follow, TReadStatus::Ok, "0123456789"},
      {"plain", 4, platform::TLinks::Follow, TReadStatus::TooLarge, "0123"},
      {"fifo", 100, platform::TLinks::Follow, TReadStatus::NotPlain, ""},
      {"zero", 100, platform::TLinks::Follow, TReadStatus::NotPlain, ""},
      {"random", 100, platform::TLinks::Follow, TReadStatus::NotPlain, ""},
      {"link", 100, platform::TLinks::Follow, TReadStatus::Ok, "0123456789"},
      {"link", 100, platform::TLinks::Refuse, TReadStatus::NotPlain, ""},
      {"dangling", 100, platform::TLinks::Follow, TReadStatus::Missing, ""},
      {"missing", 100, platform::TLinks::Follow, TReadStatus::Missing, ""},
      {"", 100, platform::TLinks::Follow, TReadStatus::NotPlain, ""},  // the folder itself
  };
  for (const Case& c : cases) {
    // The empty name in the last case leaves the path of the folder with a slash behind it.
    const platform::TReadResult read = platform::ReadPlainFile(dir + u'/' + QLatin1String(c.Name), c.Cap, c.Links);
    EXPECT_EQ(read.Status, c.Status) << c.Name << " cap " << c.Cap;
    EXPECT_EQ(read.Bytes, c.Bytes) << c.Name << " cap " << c.Cap;
  }
  // In a folder, a link is never followed.
  const platform::TUniqueFd folder = platform::OpenFolder(Bytes(dir));
  EXPECT_EQ(platform::ReadPlainFileAt(folder, "link", 100).Status, TReadStatus::NotPlain);
  EXPECT_EQ(platform::ReadPlainFileAt(folder, "fifo", 100).Status, TReadStatus::NotPlain);
  EXPECT_EQ(platform::ReadPlainFileAt(folder, "plain", 100).Bytes, QByteArray("0123456789"));
}

// Gives each test two fresh folders: dir, in which files are replaced through the open descriptor,
// and outside, which holds the targets of links and must come out unchanged.
class ReplaceFile : public ::testing::Test {
protected:
  void SetUp() override {
    dir = testenv::FreshDir(QStringLiteral("replace"));
    outside = testenv::FreshDir(QStringLiteral("outside"));
    folder = platform::OpenFolder(Bytes(dir));
  }
  // The write limit is not part of the fixture and would outlast the test, so it is lifted here,
  // also when an ASSERT ends a test early.
  void TearDown() override { platform::SetReplaceWriteLimitForTesting(-1); }
  QStringList Entries() const {
    // Hidden and System are needed to see everything: a temporary file may have a name that starts
    // with a dot, and Qt lists broken links and pipes only with System. The result is sorted by
    // name, which the comparisons rely on.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  }
  QString dir, outside;
  platform::TUniqueFd folder;
};

TEST_F(ReplaceFile, ALinkInPlaceOfTheFileIsReplacedNotWrittenThrough) {
  testenv::WriteFile(outside + QStringLiteral("/.bashrc"), "export EDITOR=vi\n");
  ASSERT_TRUE(QFile::link(outside + QStringLiteral("/.bashrc"), dir + QStringLiteral("/list")));
  ASSERT_TRUE(QFile::link(outside + QStringLiteral("/created"), dir + QStringLiteral("/dangling")));
  ASSERT_TRUE(platform::ReplaceFileAt(folder, "list", "new", 0));
  ASSERT_TRUE(platform::ReplaceFileAt(folder, "dangling", "new", 0600));
  EXPECT_EQ(testenv::ReadFile(outside + QStringLiteral("/.bashrc")), QByteArray("export EDITOR=vi\n"));
  // Writing through the dangling link would have created its target.
  EXPECT_FALSE(QFile::exists(outside + QStringLiteral("/created")));
  EXPECT_EQ(QDir(outside).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral(".bashrc")});
  for (const char* name : {"list", "dangling"}) {
    EXPECT_FALSE(QFileInfo(dir + u'/' + QLatin1String(name)).isSymLink()) << name;
    EXPECT_EQ(testenv::ReadFile(dir + u'/' + QLatin1String(name)), QByteArray("new")) << name;
  }
  struct stat st {};
  ASSERT_EQ(::stat(Bytes(dir + QStringLiteral("/dangling")).constData(), &st), 0);
  // The mask leaves just the permission bits, without the file type.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Exactly the two names remain, so no temporary file stayed behind.
  EXPECT_EQ(Entries(), (QStringList{QStringLiteral("dangling"), QStringLiteral("list")}));
}

TEST_F(ReplaceFile, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
  testenv::WriteFile(dir + QStringLiteral("/words"), "oud\r\n");
  platform::SetReplaceWriteLimitForTesting(3);  // the disk fills up after three bytes
  // The new text is seven bytes long, so the write breaks off partway, once over an existing file
  // and once for a name that must not appear afterwards.
  EXPECT_FALSE(platform::ReplaceFileAt(folder, "words", "nieuw\r\n", 0));
  EXPECT_FALSE(platform::ReplaceFileAt(folder, "fresh", "nieuw\r\n", 0));
  EXPECT_EQ(testenv::ReadFile(dir + QStringLiteral("/words")), QByteArray("oud\r\n"));
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("words")});
  // A name that would leave the folder is refused.
  platform::SetReplaceWriteLimitForTesting(-1);
  // With the limit lifted above, the refusal can only come from the name, and in the next check
  // from the empty descriptor.
  EXPECT_FALSE(platform::ReplaceFileAt(folder, "../words", "x", 0));
  EXPECT_FALSE(platform::ReplaceFileAt(platform::TUniqueFd(), "words", "x", 0));
}

// ---- The settings store's file ---------------------------------------------------------------------

QString SettingsFile() { return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Velto/Zorvik.conf"); }

TEST(SettingsStoreFile, IsUsedOnlyAsAPlainFileOfSensibleSize) {
  const QString file = SettingsFile();
  // mkfifo does not create parent folders and fails if the name exists, so the folder is made
  // first and a store left by an earlier test is removed.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
  QFile::remove(file);
  ASSERT_EQ(::mkfifo(Bytes(file).constData(), 0600), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(platform::ReadSetting(QStringLiteral("AddendumsDir"), 7).toInt(), 7);
  platform::WriteSetting(QStringLiteral("AddendumsDir"), QStringLiteral("/x"));
  // Reading and writing must both give up on the pipe without waiting for another process to open
  // it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  struct stat st {};
  // lstat looks at the entry itself, so a link put in its place would not pass for the pipe.
  ASSERT_EQ(::lstat(Bytes(file).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it was";
  QFile::remove(file);

  // Larger than any store the plug-in writes: neither read nor rewritten.
  const QByteArray huge = "[Speller]\nAddendumsDir=/groot\n" + QByteArray(2 * 1024 * 1024, '#');
  // The key stands at the very start, so a reader that took just the first part of the file would
  // find "/groot" instead of falling back to 7.
  testenv::WriteFile(file, huge);
  EXPECT_EQ(platform::ReadSetting(QStringLiteral("AddendumsDir"), 7).toInt(), 7);
  platform::WriteSetting(QStringLiteral("AddendumsDir"), QStringLiteral("/x"));
  EXPECT_EQ(testenv::ReadFile(file), huge);
  QFile::remove(file);
}

// ---- Paths from the environment ------------------------------------------------------------------

TEST(UserFolders, PathsThatAreNotValidTextAreKeptAsBytes) {
  const QByteArray saved = qgetenv("TMPDIR");
  // In UTF-8, E9 opens a sequence of three bytes, so alone at the end it is invalid.
  const QByteArray odd = "/tmp/caf\xe9";  // Latin-1 bytes under a UTF-8 locale
  qputenv("TMPDIR", odd);
  // The byte form keeps the odd byte and gains a slash at the end, whereas the text form gives an
  // empty string. With the valid pair C3 A9 the text form works again.
  EXPECT_EQ(platform::TempPathBytes(), odd + '/');
  EXPECT_EQ(platform::TempPath(), QString()) << "as text it would name another folder";
  qputenv("TMPDIR", "/tmp/caf\xc3\xa9");
  EXPECT_EQ(platform::TempPath(), QString::fromUtf8("/tmp/caf\xc3\xa9/"));
  qputenv("TMPDIR", saved);
}

}  // namespace
