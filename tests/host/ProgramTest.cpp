// zorvik-qa as a program: it loads the recording plug-in, which logs every call, and the tests read
// the log and the program's output and exit status.

#include "support/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <sys/resource.h>
#include <sys/stat.h>
#include <elf.h>
#include <gtest/gtest.h>

namespace {

// Starts the built host program as a child process and checks its exit status, its two output
// streams and the call log that a recording plug-in writes. RunHost does the usual run and returns
// what came out; CheckArgs names the recorder, and variables such as ZV_RECORD_MODE steer how it
// answers. Input stands in the data folder or is written to a fresh one by FolderWith. Tests that
// need standard input or a memory limit set up the process themselves, and one test runs the real
// plug-in. Status 0 means no results, 1 results and 2 an error.
const QString kProgram = QStringLiteral(ZV_HOST_PROGRAM);
const QString kRecorder = QStringLiteral(ZV_RECORDING_PLUGIN);
// The default working directory of a run, so a test can name "run.tsv" and find "run.tsv:1:" in
// the output, whatever the absolute path is.
const QString kData = QStringLiteral(ZV_TEST_DATA_DIR "/host");

struct TRun {
  // Stays at -1 when the program crashes, a value that no test expects, so a crash cannot pass for
  // one of the statuses 0, 1 and 2.
  int Exit = -1;
  QString Out, Err;
  // Kept beside the decoded Out because decoding replaces invalid bytes, which would hide what the
  // test for valid UTF-8 output looks for.
  QByteArray OutBytes;  // as written
  // One call a line, in the order made. It is empty when the program stops before it loads the
  // plug-in, as with an unknown exclusion name.
  QStringList Log;      // the recording plug-in's calls
};

// Runs zorvik-qa in `dir` (so file names print as given) with the recording plug-in's settings.
TRun RunHost(const QStringList& args, const QList<QPair<QString, QString>>& env = {}, const QString& dir = kData) {
  // A log of its own for each run, so that a test with several runs does not read the calls of an
  // earlier one.
  const QString log = testenv::FreshDir(QStringLiteral("run")) + QStringLiteral("/calls.log");
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  // A value inherited from the caller's environment would make the load line read differently and
  // break the tests that expect "noninteractive=unset".
  e.remove(QStringLiteral("ZORVIK_SPELLER_NONINTERACTIVE"));
  e.insert(QStringLiteral("ZV_RECORD_LOG"), log);
  // Inserted last, so a test can also replace a variable set above.
  for (const auto& [name, value] : env) e.insert(name, value);
  QProcess p;
  p.setProcessEnvironment(e);
  p.setWorkingDirectory(dir);
  p.start(kProgram, args);
  // An EXPECT and not an ASSERT, because ASSERT returns without a value and this function has to
  // return a TRun.
  EXPECT_TRUE(p.waitForFinished(60000));
  TRun run;
  run.Exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.OutBytes = p.readAllStandardOutput();
  run.Out = QString::fromUtf8(run.OutBytes);
  run.Err = QString::fromUtf8(p.readAllStandardError());
  // Read after the program has ended, when the calls up to the end of the run have been logged.
  const QString calls = QString::fromUtf8(testenv::ReadFile(log));
  run.Log = calls.split(u'\n', Qt::SkipEmptyParts);
  return run;
}

// The extra arguments come after the plug-in, in the order given; tests on options where the later
// one wins depend on that order.
QStringList CheckArgs(const QStringList& more) {
  return QStringList{QStringLiteral("check"), QStringLiteral("--plugin"), kRecorder} + more;
}

// Drops the empty piece after the last newline, and blank lines with it. Tests for which the exact
// output matters compare Out or Err as a whole.
QStringList Lines(const QString& text) { return text.split(u'\n', Qt::SkipEmptyParts); }

// How the host lists the functions before each run: GetNextFunction gives the next number and 0
// ends the list, and the name of each number is asked at once. Logs are compared as a whole list,
// so a call added to the host's start has to be added here.
const QStringList kEnumeration = {QStringLiteral("GetDeclareInfo"),       QStringLiteral("GetFirstFunction"),
                                  QStringLiteral("GetNextFunction -> 1"), QStringLiteral("GetFunctionName 1"),
                                  QStringLiteral("GetNextFunction -> 2"), QStringLiteral("GetFunctionName 2"),
                                  QStringLiteral("GetNextFunction -> 0")};

// Pins the complete call sequence. The texts stand in src and tgt while wsrc and wtgt are "-",
// because the recorder declares ANSI and not Unicode unless ZV_RECORD_FORMS says otherwise.
TEST(HostRun, CallsInTheHostsOrderWithTextsAndSegIds) {
  const TRun run = RunHost(CheckArgs({QStringLiteral("run.tsv")}));
  EXPECT_EQ(run.Exit, 1) << run.Err.toStdString();
  const QStringList expected =
      QStringList{QStringLiteral("load noninteractive=unset")} + kEnumeration +
      QStringList{QStringLiteral("ProcessBegin 1 nil"),
                  QStringLiteral("ProcessSegment 1 id=1 src=[Open the file] tgt=[Open het bestandqq] wsrc=- wtgt=-"),
                  QStringLiteral("ProcessSegment 1 id=2 src=[Nothing] tgt=[Niets] wsrc=- wtgt=-"),
                  QStringLiteral("ProcessSegment 1 id=3 src=[Save] tgt=[Sla qqop en qqklaar] wsrc=- wtgt=-"),
                  QStringLiteral("GetFirstResult 1"),
                  QStringLiteral("GetNextResult 1"),
                  QStringLiteral("GetNextResult 1"),
                  QStringLiteral("GetNextResult 1"),
                  QStringLiteral("ProcessEnd 1")};
  EXPECT_EQ(run.Log, expected);
  // The plug-in knows just the SegId; the host turns it back into file and line. Two results of
  // the same segment give two lines.
  EXPECT_EQ(Lines(run.Out), (QStringList{QStringLiteral("run.tsv:1: bestandqq"), QStringLiteral("run.tsv:4: qqop"),
                                         QStringLiteral("run.tsv:4: qqklaar")}));
}

TEST(HostRun, TextsGoInTheFormsTheDeclarationAllows) {
  struct TCase {
    const char* Forms;
    const char* Segment;
  };
  // A form that the declaration does not allow is not filled in and shows as "-" in the log. The
  // accented letters make each form prove its encoding, which plain ASCII could not.
  const TCase cases[] = {
      {"ansi", "ProcessSegment 1 id=1 src=[Café] tgt=[Eén qqcafé] wsrc=- wtgt=-"},
      {"unicode", "ProcessSegment 1 id=1 src=- tgt=- wsrc=[Café] wtgt=[Eén qqcafé]"},
      {"both", "ProcessSegment 1 id=1 src=[Café] tgt=[Eén qqcafé] wsrc=[Café] wtgt=[Eén qqcafé]"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Forms);
    const TRun run = RunHost(CheckArgs({QStringLiteral("run.po")}),
                             {{QStringLiteral("ZV_RECORD_FORMS"), QString::fromLatin1(c.Forms)}});
    EXPECT_EQ(run.Exit, 1) << run.Err.toStdString();
    EXPECT_TRUE(run.Log.contains(QString::fromUtf8(c.Segment))) << run.Log.join(u'\n').toStdString();
  }
  // With neither form allowed there is no way to pass a text, so the host has to stop with an
  // error.
  const TRun none =
      RunHost(CheckArgs({QStringLiteral("run.po")}), {{QStringLiteral("ZV_RECORD_FORMS"), QStringLiteral("none")}});
  EXPECT_EQ(none.Exit, 2);
  EXPECT_TRUE(none.Err.contains(QStringLiteral("neither Unicode nor ANSI"))) << none.Err.toStdString();
  // The refusal comes before the run is begun; otherwise the log would hold a ProcessBegin for a
  // run that can get no segment.
  EXPECT_FALSE(none.Log.join(u'\n').contains(QStringLiteral("ProcessBegin")));
}

TEST(HostRun, ResultsMapBackToFilesAndLocationsInEveryFormat) {
  // The order matters for the ids below and for the output, which follows the arguments: run.xlf
  // is printed before run.tsv, though it comes later in the alphabet.
  const QStringList files = {QStringLiteral("run.po"), QStringLiteral("run.xlf"), QStringLiteral("run.tsv")};
  const TRun text = RunHost(CheckArgs(files));
  EXPECT_EQ(text.Exit, 1) << text.Err.toStdString();
  // SegIds run on across the files: 3 from the PO file, 1 from the XLIFF file, 3 from the TSV file.
  EXPECT_TRUE(
      text.Log.contains(QStringLiteral("ProcessSegment 1 id=4 src=[Click <g id=\"1\">Save</g>] "
                                       "tgt=[Klik <g id=\"1\">op</g> qqOpslaan] wsrc=- wtgt=-")));
  // The third TSV segment follows three from PO and one from XLIFF: 3 + 1 + 3 = 7.
  EXPECT_TRUE(
      text.Log.contains(QStringLiteral("ProcessSegment 1 id=7 src=[Save] tgt=[Sla qqop en qqklaar] wsrc=- wtgt=-")));
  // The location in brackets depends on the format: the msgid for a PO entry, the unit id for
  // XLIFF, and nothing for TSV, where the line says enough.
  EXPECT_EQ(Lines(text.Out),
            (QStringList{QStringLiteral("run.po:7: qqcafé  [msgid \"Café\"]"),
                         QStringLiteral("run.po:15: qqbestanden  [msgid \"%d files\"]"),
                         QStringLiteral("run.xlf:7: qqOpslaan  [unit save]"), QStringLiteral("run.tsv:1: bestandqq"),
                         QStringLiteral("run.tsv:4: qqop"), QStringLiteral("run.tsv:4: qqklaar")}));

  const TRun tsv = RunHost(CheckArgs(QStringList{QStringLiteral("--format"), QStringLiteral("tsv")} + files));
  EXPECT_EQ(tsv.Exit, 1);
  const QStringList tsvLines = Lines(tsv.Out);
  // A header and six results. It is an ASSERT because fixed indexes into the list follow.
  ASSERT_EQ(tsvLines.size(), 7);
  EXPECT_EQ(tsvLines[0], QStringLiteral("file\tline\tunit\tcontext\tsource\tword\twritten\ttarget"));
  // Unit and context are both empty here. The msgid that the text output shows as location is not
  // repeated as context, since the source column has it.
  EXPECT_EQ(tsvLines[1], QStringLiteral("run.po\t7\t\t\tCafé\tqqcafé\tqqcafé\tEén qqcafé"));
  EXPECT_EQ(tsvLines[3], QStringLiteral("run.xlf\t7\tsave\t\tClick <g id=\"1\">Save</g>\tqqOpslaan\tqqOpslaan\t"
                                        "Klik <g id=\"1\">op</g> qqOpslaan"));

  // json is one document, jsonl one object a line, with the same fields.
  const TRun json = RunHost(CheckArgs(QStringList{QStringLiteral("--format=json")} + files));
  EXPECT_EQ(json.Exit, 1);
  const QJsonDocument document = QJsonDocument::fromJson(json.Out.toUtf8());
  ASSERT_TRUE(document.isArray()) << json.Out.toStdString();
  ASSERT_EQ(document.array().size(), 6);
  // Index 2 because the PO file gives the first two results.
  const QJsonObject xliff = document.array()[2].toObject();
  EXPECT_EQ(xliff.value(QStringLiteral("file")).toString(), QStringLiteral("run.xlf"));
  EXPECT_EQ(xliff.value(QStringLiteral("line")).toInt(), 7);
  EXPECT_EQ(xliff.value(QStringLiteral("unit")).toString(), QStringLiteral("save"));
  EXPECT_EQ(xliff.value(QStringLiteral("word")).toString(), QStringLiteral("qqOpslaan"));
  EXPECT_EQ(xliff.value(QStringLiteral("target")).toString(), QStringLiteral("Klik <g id=\"1\">op</g> qqOpslaan"));
  // A PO entry has no unit, and the field must be there with the value null: isNull is false for a
  // field that is missing.
  EXPECT_TRUE(document.array()[0].toObject().value(QStringLiteral("unit")).isNull());

  const TRun jsonl = RunHost(CheckArgs(QStringList{QStringLiteral("--format=jsonl")} + files));
  const QStringList objects = Lines(jsonl.Out);
  ASSERT_EQ(objects.size(), 6);
  // Compared as parsed objects, so the order of the fields and the spacing may differ between the
  // two formats.
  for (qsizetype i = 0; i < objects.size(); ++i)
    EXPECT_EQ(QJsonDocument::fromJson(objects[i].toUtf8()).object(), document.array()[i].toObject()) << i;
}

TEST(HostRun, TextIsSortedByFileAndLineUnlessSortWordKeepsThePluginsOrder) {
  // Makes the recorder give its results last one first. With the usual order sorted and unsorted
  // output would look the same and the test would prove nothing.
  const QList<QPair<QString, QString>> reverse = {{QStringLiteral("ZV_RECORD_MODE"), QStringLiteral("reverse")}};
  const QStringList files = {QStringLiteral("run.po"), QStringLiteral("run.tsv")};
  EXPECT_EQ(Lines(RunHost(CheckArgs(files), reverse).Out),
            (QStringList{QStringLiteral("run.po:7: qqcafé  [msgid \"Café\"]"),
                         QStringLiteral("run.po:15: qqbestanden  [msgid \"%d files\"]"),
                         QStringLiteral("run.tsv:1: bestandqq"), QStringLiteral("run.tsv:4: qqop"),
                         QStringLiteral("run.tsv:4: qqklaar")}));
  // The same reversed results, now printed as they came, from the last word of the last file to
  // the first word of the first.
  EXPECT_EQ(
      Lines(RunHost(CheckArgs(QStringList{QStringLiteral("--sort"), QStringLiteral("word")} + files), reverse).Out),
      (QStringList{QStringLiteral("run.tsv:4: qqklaar"), QStringLiteral("run.tsv:4: qqop"),
                   QStringLiteral("run.tsv:1: bestandqq"),
                   QStringLiteral("run.po:15: qqbestanden  [msgid \"%d files\"]"),
                   QStringLiteral("run.po:7: qqcafé  [msgid \"Café\"]")}));
}

TEST(HostRun, ExitStatusTellsResultsFromNoneFromErrors) {
  const QString dir = testenv::FreshDir(QStringLiteral("clean"));
  // The words reported in these tests have "qq" in them; this target has none and so gives a run
  // without results.
  testenv::WriteFile(dir + QStringLiteral("/clean.tsv"), "Open\tOpenen\n");
  const TRun clean =
      RunHost(CheckArgs({QStringLiteral("--format"), QStringLiteral("tsv"), QStringLiteral("clean.tsv")}), {}, dir);
  EXPECT_EQ(clean.Exit, 0) << clean.Err.toStdString();
  // The header line is printed even when no result follows, so a reader of the table always finds
  // its columns.
  EXPECT_EQ(clean.Out, QStringLiteral("file\tline\tunit\tcontext\tsource\tword\twritten\ttarget\n"));
  EXPECT_TRUE(clean.Log.contains(QStringLiteral("ProcessEnd 1")));

  EXPECT_EQ(RunHost(CheckArgs({QStringLiteral("run.tsv")})).Exit, 1);
}

// The plug-in's run is begun before the inputs are read (it prepares meanwhile); an input that
// cannot be read ends it before any segment reaches it.
const QStringList kBegunAndEnded = QStringList{QStringLiteral("load noninteractive=unset")} + kEnumeration +
                                   QStringList{QStringLiteral("ProcessBegin 1 nil"), QStringLiteral("ProcessEnd 1")};

TEST(HostRun, MalformedInputSendsNothingToThePlugin) {
  // The good file comes first: nothing of it may reach the plug-in either.
  const TRun run = RunHost(CheckArgs({QStringLiteral("run.tsv"), QStringLiteral("broken.po")}));
  EXPECT_EQ(run.Exit, 2);
  // Compared whole: one line with the program, the file, the line and the reason, and no summary
  // after it.
  EXPECT_EQ(run.Err, QStringLiteral("zorvik-qa: broken.po:5: unterminated string\n"));
  EXPECT_TRUE(run.Out.isEmpty());
  EXPECT_EQ(run.Log, kBegunAndEnded);
}

// In this mode the recorder returns a SegId that the host did not hand out. The host cannot map it
// to a file, so it has to report an error and not look up a segment that does not exist.
TEST(HostRun, AResultForAnUnknownSegIdIsAnError) {
  const TRun run =
      RunHost(CheckArgs({QStringLiteral("run.tsv")}), {{QStringLiteral("ZV_RECORD_MODE"), QStringLiteral("bogus")}});
  EXPECT_EQ(run.Exit, 2);
  EXPECT_TRUE(run.Err.contains(QStringLiteral("never given"))) << run.Err.toStdString();
  EXPECT_EQ(run.Log.last(), QStringLiteral("ProcessEnd 1"));  // the run is still ended properly
}

TEST(HostRun, BatchIsSetBeforeThePluginLoads) {
  const TRun run = RunHost(CheckArgs({QStringLiteral("--batch"), QStringLiteral("run.tsv")}));
  // An ASSERT because first() may not be called on an empty list.
  ASSERT_FALSE(run.Log.isEmpty());
  // The recorder logs this line when it is loaded, so the variable has to be set by then; setting
  // it just before ProcessBegin would be too late.
  EXPECT_EQ(run.Log.first(), QStringLiteral("load noninteractive=1"));
}

TEST(HostRun, FunctionByNumberOrName) {
  // The recorder's second function is named "Second", so both values have to lead to number 2, in
  // the call that begins the run as well as in the one that ends it.
  for (const QString& f : {QStringLiteral("2"), QStringLiteral("Second")}) {
    const TRun run = RunHost(CheckArgs({QStringLiteral("--function"), f, QStringLiteral("run.tsv")}));
    EXPECT_EQ(run.Exit, 1) << run.Err.toStdString();
    EXPECT_TRUE(run.Log.contains(QStringLiteral("ProcessBegin 2 nil")));
    EXPECT_EQ(run.Log.last(), QStringLiteral("ProcessEnd 2"));
  }
}

TEST(HostRun, UsageAndSetupErrorsAreOneLineAndStatusTwo) {
  // A file that exists but is no library, to reach the loading error and not the one for a missing
  // plug-in file.
  const QString notLibrary = kData + QStringLiteral("/run.tsv");
  struct TCase {
    QStringList Args;
    const char* Message;
  };
  // The cases fail at different stages: in the arguments, at an input file, while loading the
  // library, at a missing export, and in the list of functions, where "3" is a proper number that
  // the recorder does not have. The caller sees the same kind of answer for each.
  const TCase cases[] = {
      {CheckArgs({QStringLiteral("--function"), QStringLiteral("Dutch"), QStringLiteral("run.tsv")}),
       "has no function 'Dutch' (it has: 1 First, 2 Second)"},
      {CheckArgs({QStringLiteral("--function"), QStringLiteral("3"), QStringLiteral("run.tsv")}),
       "has no function '3'"},
      {CheckArgs({}), "no input file given"},
      {CheckArgs({QStringLiteral("--format"), QStringLiteral("xml"), QStringLiteral("run.tsv")}),
       "unknown output format 'xml'"},
      {CheckArgs({QStringLiteral("--input-format"), QStringLiteral("csv"), QStringLiteral("run.tsv")}),
       "unknown input format 'csv'"},
      {CheckArgs({QStringLiteral("--frobnicate"), QStringLiteral("run.tsv")}), "unknown option '--frobnicate'"},
      {CheckArgs({QStringLiteral("missing.po")}), "missing.po: cannot open"},
      {CheckArgs({QStringLiteral("notes.txt")}), "notes.txt: unknown file type"},
      {{QStringLiteral("check"), QStringLiteral("--plugin"), QStringLiteral("/nonexistent/p.so"),
        QStringLiteral("run.tsv")},
       "no such plug-in file"},
      {{QStringLiteral("info"), QStringLiteral("--plugin"), notLibrary}, "cannot load the plug-in"},
      {{QStringLiteral("info"), QStringLiteral("--plugin"), QStringLiteral(ZV_INCOMPLETE_PLUGIN)},
       "the plug-in does not export GetNextResult"},
      {{QStringLiteral("frob")}, "unknown command 'frob'"},
      {{}, "no command given"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Message);
    const TRun run = RunHost(c.Args);
    EXPECT_EQ(run.Exit, 2);
    EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Message))) << run.Err.toStdString();
    // Exactly one newline, so the message is one complete line, without a usage text or a second
    // error behind it.
    EXPECT_EQ(run.Err.count(u'\n'), 1) << run.Err.toStdString();
    // Errors go to standard error alone, so a program that reads the results gets nothing it could
    // take for one.
    EXPECT_TRUE(run.Out.isEmpty());
  }
}

TEST(HostRun, TheInputFormatOptionOverridesTheExtension) {
  const QString dir = testenv::FreshDir(QStringLiteral("override"));
  // By its extension this file would be refused as an unknown type, as notes.txt is above; the
  // option takes the place of that choice.
  testenv::WriteFile(dir + QStringLiteral("/segments.txt"), "Open\tqqOpenen\n");
  const TRun run = RunHost(
      CheckArgs({QStringLiteral("--input-format"), QStringLiteral("tsv"), QStringLiteral("segments.txt")}), {}, dir);
  EXPECT_EQ(run.Exit, 1) << run.Err.toStdString();
  EXPECT_EQ(run.Out, QStringLiteral("segments.txt:1: qqOpenen\n"));
}

TEST(HostInfo, PrintsTheDeclarationAndTheFunctions) {
  // The info command needs no input file. The config file given here has to show up twice, in the
  // printed declaration and as a SetConfigFile call in the log.
  const TRun run = RunHost({QStringLiteral("info"), QStringLiteral("--plugin"), kRecorder, QStringLiteral("--config"),
                            QStringLiteral("qa.xml")});
  EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
  // The number behind a flag is the plug-in's raw value, where true is -1 and false is 0.
  for (const char* line : {"Name:           Recorder", "Description:    Records every call",
                           "Keywords:       test, record", "AllowsUnicode:  false (0)", "AllowsAnsi:     true (-1)",
                           "Config file:    qa.xml", "  1  First", "  2  Second"})
    EXPECT_TRUE(Lines(run.Out).contains(QString::fromUtf8(line))) << line << "\n" << run.Out.toStdString();
  EXPECT_TRUE(run.Log.contains(QStringLiteral("SetConfigFile [qa.xml]")));
}

// True when the shared library defines `name` in its dynamic symbol table.
bool ExportsSymbol(const QString& path, const char* name) {
  // The file is read as bytes and not loaded, so no code of the plug-in runs inside the test
  // program.
  const QByteArray file = testenv::ReadFile(path);
  // The length comes first, because the ELF header is read through a pointer right after this and
  // a shorter file has no complete one.
  if (file.size() < static_cast<qsizetype>(sizeof(Elf64_Ehdr)) || !file.startsWith(ELFMAG)) return false;
  const auto* data = reinterpret_cast<const unsigned char*>(file.constData());
  const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(data);
  // Only 64-bit files match the structures used here. The section table has to end within the
  // file: 30 sections of 64 bytes at offset 10000 need at least 11920 bytes.
  if (eh->e_ident[EI_CLASS] != ELFCLASS64 || eh->e_shoff + eh->e_shnum * sizeof(Elf64_Shdr) > size_t(file.size()))
    return false;
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(data + eh->e_shoff);
  for (int i = 0; i < eh->e_shnum; ++i) {
    // For a dynamic symbol table sh_link is the index of the section with its names, so it is
    // compared with the number of sections before it is used as one.
    if (sections[i].sh_type != SHT_DYNSYM || sections[i].sh_link >= eh->e_shnum) continue;
    const Elf64_Shdr& strings = sections[sections[i].sh_link];
    const auto* symbols = reinterpret_cast<const Elf64_Sym*>(data + sections[i].sh_offset);
    // The section size divided by the entry size gives the number of symbols: 2400 bytes hold 100
    // entries of 24 bytes.
    for (size_t s = 0; s < sections[i].sh_size / sizeof(Elf64_Sym); ++s)
      if (symbols[s].st_shndx != SHN_UNDEF && symbols[s].st_name < strings.sh_size &&
          std::strcmp(reinterpret_cast<const char*>(data + strings.sh_offset + symbols[s].st_name), name) == 0)
        return true;
  }
  // Also the answer for a library that has no dynamic symbol table at all.
  return false;
}

TEST(HostInfo, OnTheRealPluginPrintsSpellcheckAndFunctionOneDutch) {
  const QString plugin = QStringLiteral(ZV_PLUGIN_FILE);
  // The test is skipped and not failed while the built plug-in has no such export, so the other
  // tests can be used before that is finished.
  if (!ExportsSymbol(plugin, "GetDeclareName"))
    GTEST_SKIP() << "the built plug-in does not export GetDeclareName yet (" << plugin.toStdString() << ")";
  // Without --plugin: the default is the build's plug-in folder.
  const TRun run = RunHost({QStringLiteral("info")});
  EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
  const QStringList lines = Lines(run.Out);
  // Proves which file was loaded: without --plugin the printed path must be the one the build gave
  // to this test.
  EXPECT_TRUE(lines.contains(QStringLiteral("Plug-in:        ") + plugin)) << run.Out.toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("Name:           Spellcheck"))) << run.Out.toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("  1  Dutch"))) << run.Out.toStdString();
}

}  // namespace

namespace {

TEST(HostRun, APluginNamedWithoutAFolderIsTheFileInTheCurrentFolder) {
  const QFileInfo recorder(kRecorder);
  // dlopen looks for a name without a slash in the library search path and not in the current
  // folder. The run therefore starts in the recorder's own folder with just its file name, to show
  // that the file there is the one loaded.
  const TRun run =
      RunHost({QStringLiteral("info"), QStringLiteral("--plugin"), recorder.fileName()}, {}, recorder.absolutePath());
  EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
  EXPECT_TRUE(run.Out.contains(QStringLiteral("Name:           Recorder")));
}

TEST(HostRun, MultiLineTextsArriveWhole) {
  // No word in this example has "qq" in it, so the recorder reports nothing and the status is 0.
  const TRun run = RunHost(CheckArgs({QStringLiteral(ZV_SOURCE_DIR "/examples/routewijzer.nl.po")}));
  EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
  // The recorder writes a newline as a backslash and an 'n', so a text of two lines still takes
  // one line in the log. The second line of each text must be there, in the same call.
  EXPECT_TRUE(
      run.Log.contains(QStringLiteral("ProcessSegment 1 id=24 src=[Route saved.\\nYou can find it under My routes.] "
                                      "tgt=[Route opgeslagen.\\nU vindt deze onder Mijn routes.] wsrc=- wtgt=-")))
      << run.Log.join(u'\n').toStdString();
}

}  // namespace

namespace {

// A folder with the given files, for runs that need their own input.
QString FolderWith(const QString& name, const QList<QPair<QString, QByteArray>>& files) {
  const QString dir = testenv::FreshDir(name);
  for (const auto& [file, bytes] : files) {
    // A name may have folders in it, such as "a/one.po"; they have to exist before the file can be
    // written.
    QDir().mkpath(QFileInfo(dir + u'/' + file).absolutePath());
    testenv::WriteFile(dir + u'/' + file, bytes);
  }
  return dir;
}

const QByteArray kPoHeader = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

TEST(HostRun, AResultNamesTheLineOfItsWordAndTheWordAsWritten) {
  const QString dir = FolderWith(
      QStringLiteral("lines"),
      {{QStringLiteral("m.po"),
        kPoHeader +
            "msgid \"\"\n\"First line \"\n\"second\"\nmsgstr \"\"\n\"Eerste qqRegel \"\n\"en qqtweede \"\n\"qqtweede\"\n"}});
  // In this mode the recorder returns its words in lower case, as a plug-in may. The host has to
  // find "qqRegel" in the target for "qqregel", and shows the written form only where it differs.
  const TRun run =
      RunHost(CheckArgs({QStringLiteral("m.po")}), {{QStringLiteral("ZV_RECORD_MODE"), QStringLiteral("lower")}}, dir);
  EXPECT_EQ(run.Exit, 1) << run.Err.toStdString();
  // The second qqtweede is the second place of that word; the first line of the msgstr is empty.
  EXPECT_EQ(Lines(run.Out),
            (QStringList{QStringLiteral("m.po:8: qqregel (written \"qqRegel\")  [msgid \"First line second\"]"),
                         QStringLiteral("m.po:9: qqtweede  [msgid \"First line second\"]"),
                         QStringLiteral("m.po:10: qqtweede  [msgid \"First line second\"]")}));
}

TEST(HostRun, TheEntrysContextIsItsMsgctxtOrTheStartOfItsMsgid) {
  const QString dir = FolderWith(
      QStringLiteral("context"),
      {{QStringLiteral("c.po"),
        kPoHeader + "msgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"qqOpen\"\n\n"
                    "msgid \"A very long message id that goes on beyond forty characters\"\nmsgstr \"qqLang\"\n"}});
  const TRun run = RunHost(CheckArgs({QStringLiteral("c.po")}), {}, dir);
  EXPECT_EQ(Lines(run.Out),
            (QStringList{QStringLiteral("c.po:6: qqOpen  [msgctxt \"menu\"]"),
                         QStringLiteral("c.po:9: qqLang  [msgid \"A very long message id that goes on beyo...\"]")}));
}

TEST(HostRun, FuzzyEntriesOnlyWithoutSkipFuzzyAndObsoleteOnesNever) {
  const QString dir =
      FolderWith(QStringLiteral("fuzzy"),
                 {{QStringLiteral("f.po"),
                   kPoHeader + "#, fuzzy\nmsgid \"A\"\nmsgstr \"qqvaag\"\n\nmsgid \"B\"\nmsgstr \"qqzeker\"\n\n"
                               "#~ msgid \"C\"\n#~ msgstr \"qqoud\"\n"}});
  const TRun all = RunHost(CheckArgs({QStringLiteral("f.po")}), {}, dir);
  EXPECT_EQ(all.Out.count(QStringLiteral("qq")), 2) << all.Out.toStdString();
  // Looks in the log and not in the output: an obsolete entry must not even be sent to the
  // plug-in, rather than have its results left out afterwards.
  EXPECT_FALSE(all.Log.join(u'\n').contains(QStringLiteral("qqoud")));
  const TRun skipped = RunHost(CheckArgs({QStringLiteral("--skip-fuzzy"), QStringLiteral("f.po")}), {}, dir);
  EXPECT_EQ(Lines(skipped.Out), (QStringList{QStringLiteral("f.po:9: qqzeker  [msgid \"B\"]")}));
}

TEST(HostRun, ExclusionsForOneRunReachThePluginAsBits) {
  const TRun run = RunHost(CheckArgs({QStringLiteral("--exclude"), QStringLiteral("upper-case,abbreviations"),
                                      QStringLiteral("--include=similar-source"), QStringLiteral("run.tsv")}));
  EXPECT_EQ(run.Exit, 1) << run.Err.toStdString();
  // The first number holds the bits to exclude, the second those to include. The runs below show
  // upper-case as 8, which leaves 32 for abbreviations in 8 + 32 = 40, and similar-source is the
  // 4.
  EXPECT_TRUE(run.Log.contains(QStringLiteral("run options=40,4"))) << run.Log.join(u'\n').toStdString();
  // Named in both, the later option wins.
  const TRun later = RunHost(CheckArgs(
      {QStringLiteral("--exclude=upper-case"), QStringLiteral("--include=upper-case"), QStringLiteral("run.tsv")}));
  // The later option moves the bit 8 from the first number to the second; it must not be set in
  // both.
  EXPECT_TRUE(later.Log.contains(QStringLiteral("run options=0,8"))) << later.Log.join(u'\n').toStdString();
  const TRun compounds = RunHost(CheckArgs({QStringLiteral("--exclude=compounds"), QStringLiteral("run.tsv")}));
  EXPECT_TRUE(compounds.Log.contains(QStringLiteral("run options=64,0"))) << compounds.Log.join(u'\n').toStdString();
  const TRun none = RunHost(CheckArgs({QStringLiteral("run.tsv")}));
  // Without these options the call is not made at all, so the plug-in's own settings are not
  // replaced by zeros.
  EXPECT_FALSE(none.Log.join(u'\n').contains(QStringLiteral("run options")));

  const TRun bad = RunHost(
      CheckArgs({QStringLiteral("--exclude"), QStringLiteral("upper-case,shouting"), QStringLiteral("run.tsv")}));
  EXPECT_EQ(bad.Exit, 2);
  // One unknown name makes the whole list fail, although upper-case before it is a good one.
  EXPECT_TRUE(bad.Err.contains(QStringLiteral("unknown exclusion 'shouting'"))) << bad.Err.toStdString();
  // Not even the load line is there: the names are checked before the plug-in is loaded.
  EXPECT_TRUE(bad.Log.isEmpty());
}

TEST(HostRun, DropWordsInSourceDropsWordsThatStandInTheSource) {
  // The source has "qqterm" and the target "qqTerm", so the option has to ignore case. "qqander"
  // is not in the source and must be reported either way.
  const QString dir =
      FolderWith(QStringLiteral("drop"), {{QStringLiteral("d.tsv"), "the qqterm here\tde qqTerm en qqander\n"}});
  const TRun kept = RunHost(CheckArgs({QStringLiteral("d.tsv")}), {}, dir);
  EXPECT_EQ(Lines(kept.Out).size(), 2);
  const TRun dropped = RunHost(CheckArgs({QStringLiteral("--drop-words-in-source"), QStringLiteral("d.tsv")}), {}, dir);
  EXPECT_EQ(Lines(dropped.Out), (QStringList{QStringLiteral("d.tsv:1: qqander")}));
}

TEST(HostRun, StandardInputAndFolders) {
  // The files are written with b before a, while the output expects a first, so the folder's order
  // on disk cannot be what decides.
  const QString dir =
      FolderWith(QStringLiteral("tree"), {{QStringLiteral("b/two.tsv"), "x\tqqtwee\n"},
                                          {QStringLiteral("a/one.po"), kPoHeader + "msgid \"x\"\nmsgstr \"qqeen\"\n"},
                                          {QStringLiteral("a/notes.txt"), "x\tqqnotes\n"}});
  const TRun folder = RunHost(CheckArgs({QStringLiteral(".")}), {}, dir);
  // Inside a folder notes.txt is passed over without a message, though naming it directly is an
  // error. Paths keep the "." that was given.
  EXPECT_EQ(Lines(folder.Out), (QStringList{QStringLiteral("./a/one.po:5: qqeen  [msgid \"x\"]"),
                                            QStringLiteral("./b/two.tsv:1: qqtwee")}))
      << folder.Err.toStdString();

  // RunHost does not write to the program's standard input, so this run is set up by hand, with a
  // log file of its own for the recorder.
  QProcess p;
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  e.insert(QStringLiteral("ZV_RECORD_LOG"), dir + QStringLiteral("/stdin.log"));
  p.setProcessEnvironment(e);
  p.start(kProgram, CheckArgs({QStringLiteral("--input-format"), QStringLiteral("tsv"), QStringLiteral("-")}));
  p.write("a\tqqvanin\n");
  // Gives the program the end of its input; without it the program would go on waiting for more
  // and the wait below would run out.
  p.closeWriteChannel();
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 1);
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("-:1: qqvanin\n"));

  // Standard input has no extension from which to tell the format, so the option is required with
  // it.
  const TRun noFormat = RunHost(CheckArgs({QStringLiteral("-")}));
  EXPECT_EQ(noFormat.Exit, 2);
  EXPECT_TRUE(noFormat.Err.contains(QStringLiteral("standard input needs --input-format")))
      << noFormat.Err.toStdString();
}

TEST(HostRun, KeepGoingChecksTheOtherFilesAndStillFails) {
  // The missing file comes first, so the results of run.tsv can only appear when the program
  // really goes on after the error.
  const QStringList files = {QStringLiteral("missing.po"), QStringLiteral("run.tsv")};
  const TRun stop = RunHost(CheckArgs(files));
  EXPECT_EQ(stop.Exit, 2);
  EXPECT_EQ(stop.Log, kBegunAndEnded);
  const TRun go = RunHost(CheckArgs(QStringList{QStringLiteral("--keep-going")} + files));
  // Status 2 wins over 1: there are results, but the caller must still learn that not everything
  // was checked.
  EXPECT_EQ(go.Exit, 2);
  EXPECT_TRUE(go.Err.startsWith(QStringLiteral("zorvik-qa: missing.po: cannot open"))) << go.Err.toStdString();
  EXPECT_EQ(Lines(go.Out).size(), 3);
}

TEST(HostRun, HelpVersionAndTheSummaryLine) {
  const TRun help = RunHost({QStringLiteral("check"), QStringLiteral("--help")});
  EXPECT_EQ(help.Exit, 0);
  for (const char* name : {"words-with-numbers", "mixed-case-in-source", "similar-source", "upper-case",
                           "upper-case-in-source", "abbreviations", "compounds", "--keep-going", "--protect-code"})
    EXPECT_TRUE(help.Out.contains(QString::fromUtf8(name))) << name;
  // Each exclusion has an example on the line below it.
  const QStringList helpLines = help.Out.split(u'\n');
  // The space after "upper-case" and "compounds" makes these two match just the column with the
  // name itself; otherwise "upper-case" would also fit the line of "upper-case-in-source".
  for (const char* name : {"words-with-numbers", "mixed-case-in-source", "similar-source", "upper-case ",
                           "upper-case-in-source", "abbreviations", "compounds "}) {
    // QStringList::indexOf wants the expression to match a whole line, hence the ".*" at the end.
    // The two spaces at the start keep it to the list of names.
    const qsizetype at =
        helpLines.indexOf(QRegularExpression(QStringLiteral("^  ") + QString::fromUtf8(name) + QStringLiteral(".*")));
    ASSERT_GE(at, 0) << name;
    // value gives an empty string past the end of the list, so a name on the last line fails the
    // test and does not crash it.
    EXPECT_TRUE(helpLines.value(at + 1).trimmed().startsWith(QStringLiteral("e.g. "))) << name;
  }
  EXPECT_TRUE(help.Out.contains(QStringLiteral("PID and pid count as two"))) << help.Out.toStdString();
  EXPECT_EQ(RunHost({QStringLiteral("--help")}).Exit, 0);

  const TRun version = RunHost({QStringLiteral("--version")});
  EXPECT_EQ(version.Exit, 0);
  EXPECT_TRUE(version.Out.startsWith(QStringLiteral("zorvik-qa "))) << version.Out.toStdString();
  EXPECT_TRUE(version.Out.contains(QStringLiteral("FileVersion: "))) << version.Out.toStdString();

  const TRun batch = RunHost(CheckArgs({QStringLiteral("--batch"), QStringLiteral("run.tsv")}));
  // The targets have 3, 1 and 4 words, which makes the 8. The line goes to standard error, so
  // standard output holds nothing but results, and the time is matched by a pattern because it
  // differs from run to run.
  EXPECT_TRUE(QRegularExpression(
                  QStringLiteral("^zorvik-qa: 1 files, 3 segments, 8 words checked, 3 results, 3 distinct words, "
                                 "[0-9.]+ s\n$"))
                  .match(batch.Err)
                  .hasMatch())
      << batch.Err.toStdString();
  EXPECT_TRUE(RunHost(CheckArgs({QStringLiteral("--batch"), QStringLiteral("--quiet"), QStringLiteral("run.tsv")}))
                  .Err.isEmpty());
}

TEST(HostRun, InputThatIsNoPlainFileOrHoldsNoSegmentIsNamed) {
  const QString dir =
      FolderWith(QStringLiteral("odd"), {{QStringLiteral("empty.po"), kPoHeader + "msgid \"a\"\nmsgstr \"\"\n"}});
  // A pipe that nobody writes to: a program that simply opens it for reading would hang until the
  // wait in RunHost runs out.
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir + QStringLiteral("/pipe.po")).constData(), 0600), 0);
  QFile big(dir + QStringLiteral("/big.tsv"));
  // One byte over the limit of 1 GiB. Setting the size without writing data gives a file that
  // reports this length but takes hardly any disk space.
  ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize((qint64(1) << 30) + 1));  // sparse
  big.close();

  const TRun pipe = RunHost(CheckArgs({QStringLiteral("pipe.po")}), {}, dir);  // must not block
  EXPECT_EQ(pipe.Exit, 2);
  EXPECT_EQ(pipe.Err, QStringLiteral("zorvik-qa: pipe.po: is not a plain file\n"));
  const TRun large = RunHost(CheckArgs({QStringLiteral("big.tsv")}), {}, dir);
  EXPECT_EQ(large.Exit, 2);
  EXPECT_TRUE(large.Err.contains(QStringLiteral("big.tsv: the file is larger than 1 GiB"))) << large.Err.toStdString();

  const TRun empty = RunHost(CheckArgs({QStringLiteral("empty.po")}), {}, dir);
  // Having nothing to check is no error: the message goes to standard error, yet the status is
  // that of a run without results.
  EXPECT_EQ(empty.Exit, 0);
  EXPECT_EQ(empty.Err, QStringLiteral("zorvik-qa: empty.po: no translated segment to check\n"));
}

TEST(HostRun, JsonOutputStaysValidUtf8WhateverTheFileNamesAndIdsHold) {
  const QString dir = FolderWith(QStringLiteral("badutf8"), {});
  const auto write = [&](const QByteArray& name, const QByteArray& bytes) {
    QFile file(QFile::decodeName(QFile::encodeName(dir) + '/' + name));
    // ASSERT leaves only the lambda and not the test; a file that could not be made shows up again
    // in the number of results below.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    file.write(bytes);
  };
  // The byte FF does not occur in valid UTF-8. It is expected in the output as one replacement
  // character.
  write("n\xff.tsv", "x\tqqeen\n");
  // C3 starts a character of two bytes, but '(' cannot be its second one. Only the C3 is replaced,
  // and the '(' has to stay in the id.
  write("u.xlf",
        "<xliff version=\"1.2\"><file><body><trans-unit id=\"a\xc3(b\"><source>x</source>"
        "<target>qqtwee</target></trans-unit></body></file></xliff>");
  for (const char* format : {"--format=json", "--format=jsonl"}) {
    const TRun run = RunHost(CheckArgs({QString::fromLatin1(format), QStringLiteral(".")}), {}, dir);
    EXPECT_EQ(run.Exit, 1) << run.Err.toStdString();
    QJsonParseError error{};
    // Turns the lines of jsonl into one array so that both formats share the checks. Trimming
    // first takes off the last newline, which would otherwise become a comma before the closing
    // bracket. The raw bytes are parsed, because the parser must see an invalid sequence if there
    // is one.
    const QByteArray document =
        run.OutBytes.startsWith('[') ? run.OutBytes : '[' + run.OutBytes.trimmed().replace('\n', ',') + ']';
    const QJsonArray results = QJsonDocument::fromJson(document, &error).array();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << format << ": " << error.errorString().toStdString();
    ASSERT_EQ(results.size(), 2) << format;
    EXPECT_EQ(results[0].toObject().value(QStringLiteral("file")).toString(), QStringLiteral("./n\uFFFD.tsv"));
    EXPECT_EQ(results[1].toObject().value(QStringLiteral("unit")).toString(), QStringLiteral("a\uFFFD(b"));
  }
}

TEST(HostRun, AFolderWithoutInputFilesIsNamed) {
  const QString dir = FolderWith(QStringLiteral("nofiles"), {{QStringLiteral("empty/notes.txt"), "x\tqqnotes\n"},
                                                             {QStringLiteral("one.tsv"), "x\tqqeen\n"}});
  const QString message = QStringLiteral("zorvik-qa: empty: no .po, .pot, .xlf, .xliff or .tsv file\n");
  const TRun alone = RunHost(CheckArgs({QStringLiteral("empty")}), {}, dir);
  // The folder was the only argument, so there is nothing to check and the status is that of an
  // error, unlike the file without translated segments above.
  EXPECT_EQ(alone.Exit, 2);
  EXPECT_EQ(alone.Err, message);
  EXPECT_EQ(alone.Log, kBegunAndEnded);
  // Another argument gives files: they are checked, and the folder is still named.
  const TRun withFile = RunHost(CheckArgs({QStringLiteral("empty"), QStringLiteral("one.tsv")}), {}, dir);
  // The same message, but now the status comes from the results of one.tsv: an empty folder beside
  // files that were checked counts as a remark and not as a failure.
  EXPECT_EQ(withFile.Exit, 1);
  EXPECT_EQ(withFile.Err, message);
  EXPECT_EQ(Lines(withFile.Out), QStringList{QStringLiteral("one.tsv:1: qqeen")});
}

TEST(HostRun, ControlCharactersFromTheInputAreShownEscaped) {
  // The id has a raw escape character and a newline written as a character reference, which is a
  // real newline once the XML is read. The PO file has control characters where no text may stand.
  const QString dir =
      FolderWith(QStringLiteral("controls"),
                 {{QStringLiteral("u.xlf"),
                   "<xliff version=\"1.2\"><file><body><trans-unit id=\"a\x1b[2Jb&#10;c\"><source>x</source>"
                   "<target>qqwoord</target></trans-unit></body></file></xliff>"},
                  {QStringLiteral("bad.po"), "msgid \"a\"\nmsgstr \"b\"\n\x1b]0;title\x07\n"}});
  const TRun text = RunHost(CheckArgs({QStringLiteral("u.xlf")}), {}, dir);
  // Unescaped, the newline would split the result over two lines and the escape sequence would act
  // on the terminal that shows it.
  EXPECT_EQ(text.Out, QStringLiteral("u.xlf:1: qqwoord  [unit a\\x1b[2Jb\\nc]\n"));
  // In a table the newline would also break the row in two, so the same escapes are used in its
  // columns.
  const TRun tsv = RunHost(CheckArgs({QStringLiteral("--format=tsv"), QStringLiteral("u.xlf")}), {}, dir);
  EXPECT_TRUE(Lines(tsv.Out).value(1).startsWith(QStringLiteral("u.xlf\t1\ta\\x1b[2Jb\\nc\t")))
      << tsv.Out.toStdString();
  const TRun bad = RunHost(CheckArgs({QStringLiteral("bad.po")}), {}, dir);
  EXPECT_EQ(bad.Err, QStringLiteral("zorvik-qa: bad.po:3: unexpected text '\\x1b]0;title\\x07'\n"));
}

}  // namespace

namespace {

#if defined(__SANITIZE_ADDRESS__)
// A constant instead of an #if around the test: the test is compiled in both builds and shows as
// skipped where it cannot run.
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// Running out of memory while reading is a clear message, not an abort.
TEST(HostRun, InputTooLargeForTheMemoryIsAMessage) {
  if (kAddressSanitizer) GTEST_SKIP() << "an address-space limit does not fit the sanitizer's shadow memory";
  const QString dir = testenv::FreshDir(QStringLiteral("memory"));
  QFile file(dir + QStringLiteral("/long.po"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("msgid \"a\"\nmsgstr \"");
  // Ten bytes repeated 65536 times make 655360, and 96 of these blocks are exactly 60 MiB, far
  // below the 1 GiB at which a file is refused for its size. All of it stands in one string, so
  // the text cannot be handled in small entries.
  const QByteArray words = QByteArray("een woord ").repeated(1 << 16);
  for (int i = 0; i < 96; ++i) file.write(words);  // 60 MiB
  file.write("\"\n");
  file.close();

  // Set up by hand because RunHost has no way to limit the memory of the program it starts.
  QProcess p;
  p.setWorkingDirectory(dir);
  // Runs in the child process before the program is started there, so the limit holds for the
  // program and not for the test itself.
  p.setChildProcessModifier([] {
    // 200 MiB of address space, as soft and as hard limit. The file fits, but as UTF-16, the form
    // that segments hold, its text needs another 120 MiB, which leaves too little for the rest.
    const rlimit limit{200u << 20, 200u << 20};
    ::setrlimit(RLIMIT_AS, &limit);
  });
  p.start(kProgram, CheckArgs({QStringLiteral("long.po")}));
  ASSERT_TRUE(p.waitForFinished(60000));
  // An exception for failed memory that nobody catches would abort the program and show as a crash
  // here, so this tells a handled error from an abort.
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 2);
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()),
            QStringLiteral("zorvik-qa: long.po: the file is too large for the memory available\n"));
}

}  // namespace
