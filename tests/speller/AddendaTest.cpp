// The addendum files and their list file: formats, tolerance of damaged files, saving that never
// destroys what the user had, and changes made on disk by other programs.
#include "platform/FileTimes.h"
#include "platform/Platform.h"
#include "speller/UAddendumFiles.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// The start of each file name in the set, with its closing dot: the list is kBase +
// "addendums.cfg", an addendum kBase + its name + ".txt".
const QString kBase = QStringLiteral("ZorvikQASpellerH_nl_NL.");

using testenv::Utf16le;

// The exact bytes a saved addendum must have: a byte order mark, then each line in UTF-8 with CR
// LF, the last line included. Comparing whole files with it also catches a wrong encoding or line
// end.
QByteArray Utf8File(const QStringList& lines) {
  QByteArray bytes("\xEF\xBB\xBF");
  for (const QString& l : lines) bytes += l.toUtf8() + "\r\n";
  return bytes;
}

// Every test starts with an empty folder that the settings store already names, so a list
// constructed from kBase alone works in it. A test that needs another folder changes the setting
// before it constructs the list, or calls SetBaseDir.
class AddendaTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = testenv::FreshDir(QStringLiteral("addenda"));
    platform::WriteSetting(QStringLiteral("AddendumsDir"), dir);
  }
  // The limit is shared by the whole process. Lifting it here keeps a test that stopped at a
  // failed assertion from making the saves of later tests fail.
  void TearDown() override { SetAddendumWriteLimitForTesting(-1); }
  QString ListFile() const { return dir + u'/' + kBase + QStringLiteral("addendums.cfg"); }
  QString AddendumFile(const QString& name) const { return dir + u'/' + kBase + name + QStringLiteral(".txt"); }
  // Hidden files count too, so a temporary file left behind under a name with a leading dot is
  // noticed.
  QStringList FilesInDir() const { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }
  QString dir;
};

TEST_F(AddendaTest, TheFolderComesFromTheSettingsStore) {
  TVtAddendumFilesList list(kBase);
  // The setting holds the folder without a closing slash; the list adds it.
  EXPECT_EQ(list.BaseDir(), dir + u'/');
  EXPECT_EQ(list.BaseName(), kBase);
  EXPECT_EQ(list.ListFileName(), ListFile());

  // A folder that does not exist, an empty text, a value of the wrong type and no value at all
  // have the same result: no folder. The list of two strings matters because it does not convert
  // to a single text.
  for (const QVariant& value :
       {QVariant(dir + QStringLiteral("/missing")), QVariant(QString()), QVariant(QStringList{dir, dir}), QVariant()}) {
    platform::WriteSetting(QStringLiteral("AddendumsDir"), value);
    EXPECT_EQ(TVtAddendumFilesList(kBase).BaseDir(), QString()) << value.toString().toStdString();
  }
}

TEST_F(AddendaTest, ListFileReadsAndWritesTheSameBytes) {
  const QByteArray bytes = Utf16le(QStringLiteral("1Medisch\r\n0Juridisch\r\n"));
  testenv::WriteFile(ListFile(), bytes);
  TVtAddendumFilesList list(kBase);
  list.LoadFromDisk();
  ASSERT_EQ(list.AddendumCount(), 2);
  EXPECT_EQ(list.GetAddendum(0)->Name(), QStringLiteral("Medisch"));
  EXPECT_TRUE(list.GetAddendum(0)->IsActive());
  EXPECT_EQ(list.GetAddendum(1)->Name(), QStringLiteral("Juridisch"));
  EXPECT_FALSE(list.GetAddendum(1)->IsActive());
  // An index out of range at either end gives null, so callers can probe without asking for the
  // count first.
  EXPECT_EQ(list.GetAddendum(2), nullptr);
  EXPECT_EQ(list.GetAddendum(-1), nullptr);
  EXPECT_EQ(list.FindAddendum(QStringLiteral("JURIDISCH")), list.GetAddendum(1));

  // Without a change of this process the files are left alone; a change rewrites the list.
  list.SaveToDisk();
  EXPECT_EQ(testenv::ReadFile(ListFile()), bytes);
  // Switched on and off again, the list ends up saying what the file says. If it is written, the
  // writer has to reproduce the very bytes that were read.
  list.GetAddendum(1)->SetIsActive(true);
  list.GetAddendum(1)->SetIsActive(false);
  EXPECT_TRUE(list.SaveToDisk().empty());
  EXPECT_EQ(testenv::ReadFile(ListFile()), bytes);
  EXPECT_FALSE(QFile::exists(AddendumFile(QStringLiteral("Medisch")))) << "clean addenda are not written";
}

// One list text and what the list makes of it; where the two differ, the parser has merged,
// dropped or replaced something.
struct BufferCase {
  const char* name;
  QString buffer;
  QString expected;  // AsBuffer after loading
};

TEST_F(AddendaTest, ListTextIsParsedLineByLine) {
  // In the first case "1Medisch" creates an active addendum, and "0MEDISCH" then finds that same
  // one and only sets its flag: the first spelling stays with the last flag, "0Medisch". Één and
  // één stay two addenda because É and é are not ASCII letters.
  const std::vector<BufferCase> cases = {
      {"same name in other case: one addendum, later flag", QStringLiteral("1Medisch\r\n0MEDISCH\r\n"),
       QStringLiteral("0Medisch\r\n")},
      {"last line without CR LF is ignored", QStringLiteral("1Medisch\r\n1Juridisch"), QStringLiteral("1Medisch\r\n")},
      {"bare CR LF: inactive, empty name", QStringLiteral("\r\n"), QStringLiteral("0\r\n")},
      {"any flag other than 1 is inactive", QStringLiteral("xMedisch\r\n"), QStringLiteral("0Medisch\r\n")},
      {"only ASCII letters fold", QStringLiteral("1Één\r\n1één\r\n"), QStringLiteral("1Één\r\n1één\r\n")},
      {"unsafe characters become _", QStringLiteral("1Med:isch\r\n1a/b\\c\r\n"),
       QStringLiteral("1Med_isch\r\n1a_b_c\r\n")},
      {"empty", QString(), QString()},
  };
  TVtAddendumFilesList list(kBase);
  for (const auto& c : cases) {
    // One list serves all the cases, so each call must replace what the case before it left. The
    // empty text at the end proves it.
    list.SetAsBuffer(c.buffer);
    EXPECT_EQ(list.AsBuffer(), c.expected) << c.name;
  }
}

TEST_F(AddendaTest, DamagedListFilesLoadWhatTheyCan) {
  TVtAddendumFilesList list(kBase);
  // An odd last byte is ignored.
  testenv::WriteFile(ListFile(), Utf16le(QStringLiteral("1Medisch\r\n")) + "\x31");
  // The line is 10 UTF-16 units, 20 bytes; the 21st byte is half a unit and stands for no
  // character.
  list.LoadFromDisk();
  EXPECT_EQ(list.AsBuffer(), QStringLiteral("1Medisch\r\n"));

  // A lone surrogate and a NUL in a name: the names stay usable, the NUL cannot cut a file name.
  testenv::WriteFile(ListFile(), Utf16le(QStringLiteral("1a") + QChar(0xD800) + QStringLiteral("b\r\n1x") + QChar(0) +
                                         QStringLiteral("y\r\n")));
  list.LoadFromDisk();
  ASSERT_EQ(list.AddendumCount(), 2);
  EXPECT_EQ(list.GetAddendum(1)->Name(), QStringLiteral("x_y"));
  // A word in each makes both addenda dirty, so the save really tries to write files under these
  // odd names.
  list.GetAddendum(0)->Add(QStringLiteral("woord"));
  list.GetAddendum(1)->Add(QStringLiteral("woord"));
  list.SaveToDisk();
  EXPECT_TRUE(QFile::exists(AddendumFile(QStringLiteral("x_y"))));

  // A gigantic file (sparse, so it costs no disk): the head is read, the rest ignored.
  {
    QFile f(ListFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Utf16le(QStringLiteral("1Medisch\r\n")));
    // 3 GiB, more than a signed 32-bit size can hold. The part added by the resize reads as zeros.
    ASSERT_TRUE(f.resize(qint64(3) << 30));
  }
  list.LoadFromDisk();
  // The zeros after the first line contain no CR LF, so they never complete a line and add no
  // addendum.
  EXPECT_EQ(list.AsBuffer(), QStringLiteral("1Medisch\r\n"));

  // Unreadable: a folder in its place.
  QFile::remove(ListFile());
  QDir().mkdir(ListFile());
  list.LoadFromDisk();
  // A list file that cannot be read empties the list; the "Medisch" of the load before does not
  // linger.
  EXPECT_EQ(list.AddendumCount(), 0);
  list.SaveToDisk();  // cannot replace a folder: silently skipped
  EXPECT_TRUE(QFileInfo(ListFile()).isDir());

#ifndef _WIN32  // Windows has no named pipes in the file system
  // A named pipe in its place reads as no list file instead of waiting for a writer.
  ASSERT_TRUE(QDir().rmdir(ListFile()));
  ASSERT_EQ(mkfifo(QFile::encodeName(ListFile()).constData(), 0600), 0);
  // Puts something in the list, so that the count of 0 below shows that loading has run and
  // cleared it. An addendum that was not saved is lost in a load.
  list.AddAddendum(QStringLiteral("Medisch"));
  list.LoadFromDisk();
  EXPECT_EQ(list.AddendumCount(), 0);
#endif
}

TEST_F(AddendaTest, ANewAddendumHasTheHeaderAndIsWrittenOnceAWordIsAdded) {
  TVtAddendumFilesList list(kBase);
  TVtAddendumFile* a = list.AddAddendum(QStringLiteral("Med:isch"));
  EXPECT_EQ(a->Name(), QStringLiteral("Med_isch"));
  EXPECT_EQ(a->FileName(), AddendumFile(QStringLiteral("Med_isch")));
  EXPECT_EQ(a->Entries(), TVtAddendumFile::HeaderLines());
  EXPECT_TRUE(a->IsActive());
  // The header alone is no change worth saving: a new addendum is clean, and -1 is the time stamp
  // of one without a file.
  EXPECT_FALSE(a->IsDirty());
  EXPECT_EQ(a->TimeStamp(), -1);
  // The name asked for is cleaned before the search, so "med:ISCH" becomes "med_ISCH" and matches
  // "Med_isch" without regard to case. A second call therefore returns the existing object and not
  // a twin with the same file.
  EXPECT_EQ(list.AddAddendum(QStringLiteral("med:ISCH")), a) << "the stored name is found again";

  a->Add(QStringLiteral("Brelox"));
  // The exact same word again changes nothing: two header lines and one word make 3 entries.
  a->Add(QStringLiteral("Brelox"));
  EXPECT_TRUE(a->IsDirty());
  EXPECT_EQ(a->Entries().size(), 3);
  // Words, unlike the names of addenda, differ by case, so this is a fourth entry.
  a->Add(QStringLiteral("brelox"));
  EXPECT_EQ(a->Entries().size(), 4);

  a->Refresh();  // no file yet: the unsaved words are kept
  EXPECT_EQ(a->Entries().size(), 4);

  EXPECT_TRUE(a->SaveToDisk());
  EXPECT_FALSE(a->IsDirty());
  EXPECT_EQ(testenv::ReadFile(a->FileName()),
            Utf8File(TVtAddendumFile::HeaderLines() + QStringList{QStringLiteral("Brelox"), QStringLiteral("brelox")}));
}

// Letters outside any 8-bit code page, in the folder's path and in the addendum's name: the files
// are written and read back under those very names.
TEST_F(AddendaTest, FoldersAndNamesOutsideTheAnsiCodePageAreWrittenAndReadBack) {
  const QString folder = dir + QStringLiteral("/Документы/Λεξικά");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString name = QStringLiteral("Έργο-слова");
  {
    // This list is gone before the next one reads, so what is read back can come only from the
    // disk.
    TVtAddendumFilesList list(kBase);
    // This also stores the folder in the settings, which is how the list constructed further down
    // finds it.
    list.SetBaseDir(folder);
    TVtAddendumFile* const a = list.AddAddendum(name);
    a->Add(QStringLiteral("Αθήνα"));
    a->Add(QStringLiteral("Москва"));
    list.SaveToDisk();
    EXPECT_FALSE(a->IsDirty());
  }
  // The path is put together here and not taken from FileName(), so an error in the addendum's own
  // name cannot hide itself.
  const QString file = folder + u'/' + kBase + name + QStringLiteral(".txt");
  EXPECT_EQ(testenv::ReadFile(file),
            Utf8File(TVtAddendumFile::HeaderLines() + QStringList{QStringLiteral("Αθήνα"), QStringLiteral("Москва")}));
  EXPECT_EQ(testenv::ReadFile(folder + u'/' + kBase + QStringLiteral("addendums.cfg")),
            Utf16le(u'1' + name + QStringLiteral("\r\n")));

  TVtAddendumFilesList back(kBase);
  EXPECT_EQ(back.BaseDir(), folder + u'/');
  back.LoadFromDisk();
  TVtAddendumFile* const read = back.FindAddendum(name);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->Entries().contains(QStringLiteral("Москва")));
  // A time stamp shows that a file was found under this name; an addendum whose file is missing
  // would have -1.
  EXPECT_NE(read->TimeStamp(), -1);
}

struct ReadCase {
  const char* name;
  QByteArray bytes;
  QStringList lines;
};

TEST_F(AddendaTest, AddendumFilesAreReadInTheirEncoding) {
  const QString e = QString::fromUtf8("één");
  // A byte order mark decides the encoding, and CR, LF and CR LF each end a line. The UTF-16 BE
  // bytes are given with their length, as they contain zeros at which a plain literal would end.
  // In the invalid UTF-8 case FF, FE and the unfinished C3 become one U+FFFD each, and the CR LF
  // behind them still counts.
  const std::vector<ReadCase> cases = {
      {"UTF-8 with BOM, CR LF", "\xEF\xBB\xBF" + e.toUtf8() + "\r\nb\r\n", {e, QStringLiteral("b")}},
      {"UTF-16 LE, LF, odd length", "\xFF\xFE" + Utf16le(e + QStringLiteral("\nb")) + "x", {e, QStringLiteral("b")}},
      {"UTF-16 BE, CR", QByteArray("\xFE\xFF\x00\x61\x00\x0D\x00\x62", 8), {QStringLiteral("a"), QStringLiteral("b")}},
      {"no BOM: system code page (UTF-8)", e.toUtf8() + "\n\nc", {e, QString(), QStringLiteral("c")}},
      {"invalid UTF-8",
       "a\xFF\xFE\xC3\r\nb",
       {QStringLiteral("a") + QChar(0xFFFD) + QChar(0xFFFD) + QChar(0xFFFD), QStringLiteral("b")}},
      {"lone surrogate",
       "\xFF\xFE" + Utf16le(QStringLiteral("a") + QChar(0xDC00)),
       {QStringLiteral("a") + QChar(0xDC00)}},
      {"empty file: the header", QByteArray(), TVtAddendumFile::HeaderLines()},
  };
  TVtAddendumFilesList list(kBase);
  for (const auto& c : cases) {
    testenv::WriteFile(AddendumFile(QStringLiteral("X")), c.bytes);
    // Without this, AddAddendum would return the object of the case before, with its old lines,
    // and not read the new file.
    list.Clear();
    const TVtAddendumFile* a = list.AddAddendum(QStringLiteral("X"));
    EXPECT_EQ(a->Entries(), c.lines) << c.name;
    // An empty file shows the header just as a missing one does, but it still has a time stamp.
    EXPECT_NE(a->TimeStamp(), -1) << c.name;
  }
}

TEST_F(AddendaTest, AGiganticAddendumIsReadInPartAndNeverOverwritten) {
  const QString file = AddendumFile(QStringLiteral("Groot"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Utf8File({QStringLiteral("# kop"), QStringLiteral("woord")}));
    // 5 GiB, more than even an unsigned 32-bit size can hold.
    ASSERT_TRUE(f.resize(qint64(5) << 30));
  }
  TVtAddendumFilesList list(kBase);
  TVtAddendumFile* a = list.AddAddendum(QStringLiteral("Groot"));
  // At least two, since the test leaves open which lines the zeros after the text turn into.
  ASSERT_GE(a->Entries().size(), 2);
  EXPECT_EQ(a->Entries()[1], QStringLiteral("woord"));
  a->Add(QStringLiteral("nieuw"));
  // Memory holds just the first part of the file, so writing it back would destroy the rest. The
  // save refuses, and the new word stays unsaved.
  EXPECT_FALSE(a->SaveToDisk());
  EXPECT_TRUE(a->IsDirty());
  // The full size is still there, so the refused save has not cut the file short.
  EXPECT_EQ(QFileInfo(file).size(), qint64(5) << 30);
}

TEST_F(AddendaTest, AnInterruptedSaveLosesNothing) {
  testenv::WriteFile(ListFile(), Utf16le(QStringLiteral("1Medisch\r\n")));
  const QByteArray oldAddendum = Utf8File({QStringLiteral("# kop"), QStringLiteral("oud")});
  testenv::WriteFile(AddendumFile(QStringLiteral("Medisch")), oldAddendum);
  // Kept for comparing byte by byte after the failed saves.
  const QByteArray oldList = testenv::ReadFile(ListFile());

  TVtAddendumFilesList list(kBase);
  list.LoadFromDisk();
  // A new addendum without words: it changes the list file but needs no file of its own, so it
  // does not appear among the errors below.
  list.AddAddendum(QStringLiteral("Juridisch"))->SetIsActive(false);
  TVtAddendumFile* a = list.FindAddendum(QStringLiteral("Medisch"));
  a->Add(QStringLiteral("nieuw"));

  SetAddendumWriteLimitForTesting(5);  // the disk fills up after five bytes of every file
  // An addendum saved by itself reports failure through its result; saving the list returns the
  // reasons file by file.
  EXPECT_FALSE(a->SaveToDisk());
  // Both files fail, each with the system's reason.
  const TAddendumSaveErrors errors = list.SaveToDisk();
  // The list file comes first, then the addenda; the order matters because the message shows the
  // errors as they stand here.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].FileName, ListFile());
  EXPECT_EQ(errors[1].FileName, AddendumFile(QStringLiteral("Medisch")));
  for (const TAddendumSaveError& error : errors) EXPECT_EQ(error.Reason, QString::fromLocal8Bit(std::strerror(ENOSPC)));
  // Each file is followed by its own reason, and the caller's closing sentence comes last. %2
  // appears twice because both files failed for the same reason.
  EXPECT_EQ(AddendumSaveMessage(errors, QStringLiteral("Niets bewaard.")),
            QStringLiteral("The addendum files could not be saved.\n\n%1\n%2\n\n%3\n%2\n\nNiets bewaard.")
                .arg(QDir::toNativeSeparators(ListFile()), errors[0].Reason,
                     QDir::toNativeSeparators(AddendumFile(QStringLiteral("Medisch")))));
  EXPECT_EQ(testenv::ReadFile(AddendumFile(QStringLiteral("Medisch"))), oldAddendum);
  EXPECT_EQ(testenv::ReadFile(ListFile()), oldList);
  EXPECT_TRUE(a->IsDirty());
  // Just the list and "Medisch": the failed attempts have left no half-written file behind.
  EXPECT_EQ(FilesInDir().size(), 2) << FilesInDir().join(u' ').toStdString();

  // No change is made again before this save. It succeeds from what the failed one kept: the word,
  // the new addendum and its switch.
  SetAddendumWriteLimitForTesting(-1);
  list.SaveToDisk();
  EXPECT_FALSE(a->IsDirty());
  EXPECT_EQ(testenv::ReadFile(ListFile()), Utf16le(QStringLiteral("1Medisch\r\n0Juridisch\r\n")));
  EXPECT_EQ(testenv::ReadFile(AddendumFile(QStringLiteral("Medisch"))),
            Utf8File({QStringLiteral("# kop"), QStringLiteral("oud"), QStringLiteral("nieuw")}));
}

#ifndef _WIN32  // folder permissions of POSIX file systems
TEST_F(AddendaTest, AReadOnlyFolderIsReadAndItsFilesAreNotRewrittenWithoutAChange) {
  testenv::WriteFile(ListFile(), Utf16le(QStringLiteral("1Medisch\r\n")));
  testenv::WriteFile(AddendumFile(QStringLiteral("Medisch")), Utf8File({QStringLiteral("#"), QStringLiteral("oud")}));
  TVtAddendumFilesList list(kBase);
  {
    // A team's shared folder that this user may only read: loading and checking are fine.
    testenv::ScopedReadOnlyFolder readOnly(dir);
    list.LoadFromDisk();
    ASSERT_EQ(list.AddendumCount(), 1);
    EXPECT_EQ(list.GetAddendum(0)->Entries().last(), QStringLiteral("oud"));
    EXPECT_TRUE(list.SaveToDisk().empty()) << "nothing changed: nothing is written, nothing fails";

    // A switch cannot be saved: said, and kept for a later save.
    list.GetAddendum(0)->SetIsActive(false);
    const TAddendumSaveErrors errors = list.SaveToDisk();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].FileName, ListFile());
    EXPECT_EQ(errors[0].Reason, QString::fromLocal8Bit(std::strerror(EACCES)));
  }
  // The folder can be written again, and the switch refused above is still waiting, so this save
  // writes it without a new call to SetIsActive.
  EXPECT_TRUE(list.SaveToDisk().empty());
  EXPECT_EQ(testenv::ReadFile(ListFile()), Utf16le(QStringLiteral("0Medisch\r\n")));
}
#endif

TEST_F(AddendaTest, ChangesMadeOnDiskBetweenReadAndSaveAreKept) {
  const QString medisch = AddendumFile(QStringLiteral("Medisch"));
  testenv::WriteFile(ListFile(), Utf16le(QStringLiteral("1Medisch\r\n1Juridisch\r\n")));
  testenv::WriteFile(medisch, Utf8File({QStringLiteral("# kop"), QStringLiteral("oud"), QStringLiteral("weg")}));
  // What is read here is the state the later saves compare with: "# kop", "oud" and "weg".
  TVtAddendumFilesList list(kBase);
  list.LoadFromDisk();
  TVtAddendumFile* const a = list.FindAddendum(QStringLiteral("Medisch"));

  // The user edits the file in the editor that "Edit" opened: one word added, one removed. The
  // review then adds its own word: the save keeps the edit and brings nothing back.
  testenv::WriteFile(medisch, Utf8File({QStringLiteral("# kop"), QStringLiteral("oud"), QStringLiteral("gebruikers")}));
  a->Add(QStringLiteral("nieuw"));
  a->Add(QStringLiteral("gebruikers"));  // already there on disk: not added twice
  // The save starts from the lines now on disk and appends those of this process's own words that
  // are not there yet. "weg" is still in memory, but it was not added here, so its removal on disk
  // stands.
  EXPECT_TRUE(a->SaveToDisk());
  const QStringList expected{QStringLiteral("# kop"), QStringLiteral("oud"), QStringLiteral("gebruikers"),
                             QStringLiteral("nieuw")};
  EXPECT_EQ(testenv::ReadFile(medisch), Utf8File(expected));
  // The object takes over the merged lines, so the next save starts from what the file now holds.
  EXPECT_EQ(a->Entries(), expected);

  // Another host created "Anders" and deleted "Juridisch"; this one switches "Medisch" off and
  // creates "Eigen".
  testenv::WriteFile(ListFile(), Utf16le(QStringLiteral("1Medisch\r\n1Anders\r\n")));
  // Only this process's own changes are laid over the list on disk, "1Medisch, 1Anders": "Medisch"
  // goes to 0 and "Eigen" is appended. "Juridisch" was merely read here, so the save does not
  // bring it back.
  a->SetIsActive(false);
  list.AddAddendum(QStringLiteral("Eigen"));
  EXPECT_TRUE(list.SaveToDisk().empty());
  EXPECT_EQ(testenv::ReadFile(ListFile()), Utf16le(QStringLiteral("0Medisch\r\n1Anders\r\n1Eigen\r\n")));
  EXPECT_EQ(list.AsBuffer(), QStringLiteral("0Medisch\r\n1Anders\r\n1Eigen\r\n"));
  EXPECT_EQ(list.FindAddendum(QStringLiteral("Medisch")), a) << "an addendum that stays keeps its object";

  // Refresh reads what others wrote and shows this process's unsaved changes on top; a word added
  // here and not saved yet stays too.
  list.FindAddendum(QStringLiteral("Eigen"))->SetIsActive(false);
  a->Add(QStringLiteral("onbewaard"));
  testenv::WriteFile(ListFile(), Utf16le(QStringLiteral("0Medisch\r\n1Anders\r\n1Eigen\r\n1Derde\r\n")));
  testenv::WriteFile(medisch, Utf8File(expected + QStringList{QStringLiteral("elders")}));
  list.Refresh();
  // The disk still says "1Eigen", but the switch made here and not saved yet wins. "Derde" simply
  // appears, since nothing was changed for it here.
  EXPECT_EQ(list.AsBuffer(), QStringLiteral("0Medisch\r\n1Anders\r\n0Eigen\r\n1Derde\r\n"));
  // The lines from disk come first and the unsaved word last, the same order that a save would
  // write.
  EXPECT_EQ(a->Entries(), expected + QStringList({QStringLiteral("elders"), QStringLiteral("onbewaard")}));
  // Refreshing is not saving: "onbewaard" is still to be written.
  EXPECT_TRUE(a->IsDirty());
}

TEST_F(AddendaTest, AnAddendumCreatedAndDeletedBeforeASaveTouchesNoOtherOfItsName) {
  TVtAddendumFilesList list(kBase);
  list.LoadFromDisk();
  list.AddAddendum(QStringLiteral("Medisch"));
  // Neither step has reached the disk, so the two cancel out. Were the deletion remembered, the
  // next save would strike out the other host's "Medisch".
  list.DeleteAddendum(QStringLiteral("Medisch"));
  // Meanwhile another host created and saved one of that name.
  testenv::WriteFile(ListFile(), Utf16le(QStringLiteral("1Medisch\r\n")));
  // Gives the save something to write; with nothing changed the list file would be left alone and
  // the test would prove nothing.
  list.AddAddendum(QStringLiteral("Juridisch"));
  EXPECT_TRUE(list.SaveToDisk().empty());
  EXPECT_EQ(testenv::ReadFile(ListFile()), Utf16le(QStringLiteral("1Medisch\r\n1Juridisch\r\n")));
}

#ifndef _WIN32  // separate processes by fork; symbolic links and named pipes of POSIX file systems
TEST_F(AddendaTest, HostsSavingAtOnceLoseNothing) {
  testenv::WriteFile(ListFile(), Utf16le(QStringLiteral("1Medisch\r\n")));
  // A review of this process has read the files before the other hosts start.
  TVtAddendumFilesList here(kBase);
  // This copy is out of date by the time it is saved below, which is the point of reading it so
  // early.
  here.LoadFromDisk();

  // Each host creates an addendum of its own and adds its words to "Medisch" one at a time, each
  // saved at once, all at the same time; every host also adds "samen".
  constexpr int kHosts = 4;
  constexpr int kWords = 25;
  std::vector<pid_t> hosts;
  for (int h = 0; h < kHosts; ++h) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      TVtAddendumFilesList list(kBase);
      list.LoadFromDisk();
      // Gathered here and passed on as the exit code, because a failed expectation in a child
      // process would not reach the parent's test result. The child leaves with _exit, which does
      // not flush buffers or run exit handlers inherited from the parent.
      bool saved = true;
      list.AddAddendum(QStringLiteral("Host%1").arg(h));
      // The save stands before the &&, so it runs even when an earlier one has failed.
      saved = list.SaveToDisk().empty() && saved;
      TVtAddendumFile* const medisch = list.FindAddendum(QStringLiteral("Medisch"));
      for (int w = 0; w < kWords; ++w) {
        medisch->Add(QStringLiteral("woord%1x%2").arg(h).arg(w));
        // 25 / 2 is 12, so each host adds the shared word in the middle of its run, while the
        // others are likely to be saving too.
        if (w == kWords / 2) medisch->Add(QStringLiteral("samen"));
        saved = medisch->SaveToDisk() && saved;
      }
      ::_exit(saved ? 0 : 1);
    }
    hosts.push_back(pid);
  }
  for (const pid_t pid : hosts) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child ended by a signal has no exit code, so that is ruled out before the code is looked
    // at.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a host's save failed";
  }

  // This process's save, from what it read before, keeps every word and addendum of the others.
  here.FindAddendum(QStringLiteral("Medisch"))->Add(QStringLiteral("gebruiikers"));
  here.AddAddendum(QStringLiteral("Eigen"));
  EXPECT_TRUE(here.SaveToDisk().empty());

  TVtAddendumFilesList after(kBase);
  after.LoadFromDisk();
  // Four hosts and two more make 6: "Medisch", one addendum for each host, and "Eigen".
  ASSERT_EQ(after.AddendumCount(), kHosts + 2);
  EXPECT_EQ(after.GetAddendum(0)->Name(), QStringLiteral("Medisch"));
  // "Medisch" was there from the start and "Eigen" was saved last, so their places are known. The
  // hosts finish in any order, so theirs are looked up by name.
  EXPECT_EQ(after.GetAddendum(kHosts + 1)->Name(), QStringLiteral("Eigen"));
  for (int h = 0; h < kHosts; ++h) EXPECT_NE(after.FindAddendum(QStringLiteral("Host%1").arg(h)), nullptr) << h;
  const QStringList lines = after.FindAddendum(QStringLiteral("Medisch"))->Entries();
  EXPECT_EQ(lines.mid(0, 2), TVtAddendumFile::HeaderLines());
  // 2 header lines, 4 * 25 words, "samen" and "gebruiikers": 104. A word lost or a header written
  // twice would change the sum.
  EXPECT_EQ(lines.size(), 2 + kHosts * kWords + 2);
  for (int h = 0; h < kHosts; ++h)
    for (int w = 0; w < kWords; ++w)
      EXPECT_EQ(lines.count(QStringLiteral("woord%1x%2").arg(h).arg(w)), 1) << h << ' ' << w;
  // All four hosts added it, but each save drops a word that is already on disk.
  EXPECT_EQ(lines.count(QStringLiteral("samen")), 1);
  EXPECT_EQ(lines.last(), QStringLiteral("gebruiikers"));
  EXPECT_EQ(here.AsBuffer(), after.AsBuffer()) << "the saving list shows the merged result";
  // The list and "Medisch": the new addenda hold no words yet, and no temporary file is left.
  EXPECT_EQ(FilesInDir().size(), size_t(2)) << FilesInDir().join(u' ').toStdString();
}

TEST_F(AddendaTest, LinksPlantedInTheFolderAreNeverFollowed) {
  // Another user who can write to a shared folder plants links in place of the set's files.
  const QString outside = testenv::FreshDir(QStringLiteral("home"));
  const QByteArray bashrc = "export EDITOR=vi\n# 1";
  testenv::WriteFile(outside + QStringLiteral("/.bashrc"), bashrc);
  // Written as a proper addendum file, so that reading through the link would show "geheim" among
  // the entries.
  const QByteArray secret = Utf8File({QStringLiteral("geheim")});
  testenv::WriteFile(outside + QStringLiteral("/secret"), secret);
  ASSERT_TRUE(QFile::link(outside + QStringLiteral("/.bashrc"), ListFile()));
  ASSERT_TRUE(QFile::link(outside + QStringLiteral("/secret"), AddendumFile(QStringLiteral("Medisch"))));
  // This link leads to a file that does not exist. Writing through it would create the file, which
  // is checked below.
  ASSERT_TRUE(QFile::link(outside + QStringLiteral("/created"), AddendumFile(QStringLiteral("Juridisch"))));

  TVtAddendumFilesList list(kBase);
  list.LoadFromDisk();
  EXPECT_EQ(list.AddendumCount(), 0) << "the linked list file is not read";
  TVtAddendumFile* medisch = list.AddAddendum(QStringLiteral("Medisch"));
  EXPECT_EQ(medisch->Entries(), TVtAddendumFile::HeaderLines()) << "the linked addendum is not read";
  medisch->Add(QStringLiteral("nieuw"));
  // With words in both, the save has to write both addenda as well as the list, each at a path
  // where a link stands.
  list.AddAddendum(QStringLiteral("Juridisch"))->Add(QStringLiteral("recht"));
  list.SaveToDisk();

  EXPECT_EQ(testenv::ReadFile(outside + QStringLiteral("/.bashrc")), bashrc);
  EXPECT_EQ(testenv::ReadFile(outside + QStringLiteral("/secret")), secret);
  EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/created")));
  EXPECT_EQ(QDir(outside).entryList(QDir::Files | QDir::Hidden),
            (QStringList{QStringLiteral(".bashrc"), QStringLiteral("secret")}));
  // The links were replaced by the set's own plain files.
  for (const QString& file :
       {ListFile(), AddendumFile(QStringLiteral("Medisch")), AddendumFile(QStringLiteral("Juridisch"))})
    EXPECT_FALSE(QFileInfo(file).isSymLink()) << file.toStdString();
  EXPECT_EQ(testenv::ReadFile(ListFile()), Utf16le(QStringLiteral("1Medisch\r\n1Juridisch\r\n")));
  EXPECT_EQ(testenv::ReadFile(AddendumFile(QStringLiteral("Medisch"))),
            Utf8File(TVtAddendumFile::HeaderLines() + QStringList{QStringLiteral("nieuw")}));
  // The list and two addenda, with no temporary file besides.
  EXPECT_EQ(FilesInDir().size(), 3) << FilesInDir().join(u' ').toStdString();
}

TEST_F(AddendaTest, APipeInPlaceOfAFileDoesNotBlock) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(ListFile()).constData(), 0600), 0);
  ASSERT_EQ(::mkfifo(QFile::encodeName(AddendumFile(QStringLiteral("Medisch"))).constData(), 0600), 0);
  TVtAddendumFilesList list(kBase);
  // Nothing has the other end of the pipes open, so an ordinary open for reading would wait here
  // for good and hang the test, not fail it.
  list.LoadFromDisk();
  EXPECT_EQ(list.AddendumCount(), 0);
  EXPECT_EQ(list.AddAddendum(QStringLiteral("Medisch"))->Entries(), TVtAddendumFile::HeaderLines());
}

#endif

TEST_F(AddendaTest, RefreshPicksUpAChangeOnDisk) {
  const QString file = AddendumFile(QStringLiteral("Medisch"));
  testenv::WriteFile(file, Utf8File({QStringLiteral("#"), QStringLiteral("eerst")}));
  const QDateTime then = QDateTime::currentDateTime().addSecs(-3600);
  {
    // Writing the file gave it the present time, so the older time has to be set afterwards.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(then, QFileDevice::FileModificationTime));
  }
  TVtAddendumFilesList list(kBase);
  TVtAddendumFile* a = list.AddAddendum(QStringLiteral("Medisch"));
  EXPECT_EQ(a->TimeStamp(), platform::DateTimeToDos(then));
  EXPECT_EQ(a->Entries().last(), QStringLiteral("eerst"));

  // Rewritten within the same two seconds (the DOS time cannot tell): the file's size and identity
  // still show the change.
  auto rewrite = [&](const QString& word, const QDateTime& time) {
    testenv::WriteFile(file, Utf8File({QStringLiteral("#"), word}));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
  };
  // "tweede" is one letter longer than "eerst", so the size differs although the time is the same.
  rewrite(QStringLiteral("tweede"), then);
  list.Refresh();
  EXPECT_EQ(a->Entries().last(), QStringLiteral("tweede"));
  EXPECT_EQ(a->TimeStamp(), platform::DateTimeToDos(then));

  rewrite(QStringLiteral("derde"), then.addSecs(60));
  list.Refresh();
  EXPECT_EQ(a->Entries().last(), QStringLiteral("derde"));
  // Lines taken over from the disk are no change of this process, so there is nothing to save.
  EXPECT_FALSE(a->IsDirty());

  // The file deleted by another program: a fresh addendum.
  QFile::remove(file);
  list.Refresh();
  EXPECT_EQ(a->Entries(), TVtAddendumFile::HeaderLines());
  EXPECT_EQ(a->TimeStamp(), -1);
}

TEST_F(AddendaTest, WithoutAFolderNothingIsReadOrWritten) {
  platform::WriteSetting(QStringLiteral("AddendumsDir"), QString());
  TVtAddendumFilesList list(kBase);
  ASSERT_EQ(list.BaseDir(), QString());
  TVtAddendumFile* a = list.AddAddendum(QStringLiteral("Medisch"));
  // With no folder the path begins with the bare slash, which would be the root of the file
  // system. The save must refuse by itself and not count on the system to do so.
  EXPECT_EQ(a->FileName(), QStringLiteral("/") + kBase + QStringLiteral("Medisch.txt"));
  a->Add(QStringLiteral("woord"));
  EXPECT_FALSE(a->SaveToDisk());
  EXPECT_TRUE(a->IsDirty());
  list.SaveToDisk();
  EXPECT_FALSE(QFile::exists(a->FileName()));
  // Loading without a folder empties the list, and the word that could not be saved goes with it.
  list.LoadFromDisk();
  EXPECT_EQ(list.AddendumCount(), 0);
}

TEST_F(AddendaTest, SetBaseDirSwitchesFolders) {
  testenv::WriteFile(ListFile(), Utf16le(QStringLiteral("1Medisch\r\n")));
  TVtAddendumFilesList list(kBase);
  list.LoadFromDisk();
  TVtAddendumFile* a = list.FindAddendum(QStringLiteral("Medisch"));
  a->Add(QStringLiteral("onbewaard"));

  // The same folder, however it is written: nothing happens, and unsaved words stay.
  QStringList sameFolder = {list.BaseDir(), dir, dir + QStringLiteral("//"), dir + QStringLiteral("/./")};
#ifndef _WIN32  // a symbolic link to the folder
  sameFolder << testenv::FreshDir(QStringLiteral("links")) + QStringLiteral("/addenda");
  ASSERT_TRUE(QFile::link(dir, sameFolder.last()));
#endif
  // Each spelling leads to the folder already in use. Reloading it would throw away "onbewaard",
  // so the list keeps its first spelling, its object and the dirty mark.
  for (const QString& same : sameFolder) {
    list.SetBaseDir(same);
    EXPECT_EQ(list.BaseDir(), dir + u'/') << same.toStdString();
    EXPECT_EQ(list.FindAddendum(QStringLiteral("Medisch")), a);
    EXPECT_TRUE(a->IsDirty());
  }

  const QString other = testenv::FreshDir(QStringLiteral("other"));
  testenv::WriteFile(other + u'/' + kBase + QStringLiteral("addendums.cfg"), Utf16le(QStringLiteral("0Juridisch\r\n")));
  // A different folder replaces the list's content at once with what that folder's files say. "a"
  // is not used after this, as it belonged to the old content.
  list.SetBaseDir(other);
  EXPECT_EQ(list.BaseDir(), other);
  // Stored as the system writes paths (backslashes on Windows), read back with '/'.
  EXPECT_EQ(platform::ReadSetting(QStringLiteral("AddendumsDir")).toString(), QDir::toNativeSeparators(other));
  // A list constructed from the setting adds the closing slash, while the one that was switched
  // returns the folder as it was given.
  EXPECT_EQ(TVtAddendumFilesList(kBase).BaseDir(), other + u'/');
  EXPECT_EQ(list.AsBuffer(), QStringLiteral("0Juridisch\r\n"));
  EXPECT_EQ(list.FindAddendum(QStringLiteral("Juridisch"))->FileName(),
            other + u'/' + kBase + QStringLiteral("Juridisch.txt"));
  EXPECT_EQ(testenv::ReadFile(ListFile()), Utf16le(QStringLiteral("1Medisch\r\n"))) << "the old list is not written";
}

TEST_F(AddendaTest, DeleteRemovesTheFileAtOnceAndTheListEntryAtTheNextSave) {
  testenv::WriteFile(ListFile(), Utf16le(QStringLiteral("1Medisch\r\n1Juridisch\r\n")));
  testenv::WriteFile(AddendumFile(QStringLiteral("Medisch")), Utf8File({QStringLiteral("#")}));
  TVtAddendumFilesList list(kBase);
  list.LoadFromDisk();
  // The name is found without regard to case, and the file removed is the one under the stored
  // spelling.
  list.DeleteAddendum(QStringLiteral("MEDISCH"));
  EXPECT_FALSE(QFile::exists(AddendumFile(QStringLiteral("Medisch"))));
  EXPECT_EQ(list.AsBuffer(), QStringLiteral("1Juridisch\r\n"));
  // Until a save the list file still names "Medisch", though its file is already gone.
  EXPECT_EQ(testenv::ReadFile(ListFile()), Utf16le(QStringLiteral("1Medisch\r\n1Juridisch\r\n")));
  list.DeleteAddendum(QStringLiteral("Juridisch"));  // no file: still removed from the list
  EXPECT_EQ(list.AddendumCount(), 0);
  list.SaveToDisk();
  EXPECT_EQ(testenv::ReadFile(ListFile()), QByteArray());
}

TEST(AddendumNames, OnlyTheCaseOfAsciiLettersIsIgnored) {
  // Comparing by Unicode rules would join é with É and k with the Kelvin sign. The pair "Medisch"
  // and "Medisc" shows that a shared beginning is not enough.
  const struct {
    const char16_t* a;
    const char16_t* b;
    bool same;
  } cases[] = {
      {u"Medisch", u"MEDISCH", true}, {u"caf\u00e9", u"CAF\u00c9", false},  // other letters keep their case
      {u"k", u"\u212a", false},                                             // no Unicode folding (KELVIN SIGN)
      {u"Medisch", u"Medisc", false}, {u"", u"", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TVtAddendumFilesList::SameName(QStringView(c.a), QStringView(c.b)), c.same)
        << QStringView(c.a).toString().toStdString();
}

TEST(FileTimes, DosDateAndTime) {
  // The date fills the high 16 bits and the time the low 16. Seconds are kept in steps of two, so
  // 31 is stored as 15 and the odd second is lost: the result is 0x586F6DAF.
  EXPECT_EQ(platform::DateTimeToDos(QDateTime(QDate(2024, 3, 15), QTime(13, 45, 31))),
            static_cast<std::int32_t>((((2024 - 1980) << 9 | 3 << 5 | 15) << 16) | (13 << 11 | 45 << 5 | 15)));
  // The format starts at 1980, so an earlier date becomes 1 January 1980: year 0, month 1 and day
  // 1 give 0x0021 in the high half.
  EXPECT_EQ(platform::DateTimeToDos(QDateTime(QDate(1970, 1, 1), QTime(0, 0))), 0x00210000);
  // The same -1 that an addendum without a file shows as its time stamp.
  EXPECT_EQ(platform::FileAgeDos(testenv::Root() + QStringLiteral("/nothing-here")), -1);
  EXPECT_EQ(platform::FileAgeDos(testenv::Root()), -1) << "a folder is not a file";
}

}  // namespace
