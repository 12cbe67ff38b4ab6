// zorvik-qa as a program: it loads the recording plug-in, which logs every call, and the tests read
// the log and the program's output and exit status.

#include "support/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <elf.h>
#include <gtest/gtest.h>

namespace {

const QString kProgram = QStringLiteral(ZV_HOST_PROGRAM);
const QString kRecorder = QStringLiteral(ZV_RECORDING_PLUGIN);
const QString kData = QStringLiteral(ZV_TEST_DATA_DIR "/host");

struct TRun {
  int Exit = -1;
  QString Out, Err;
  QStringList Log;  // the recording plug-in's calls
};

// Runs zorvik-qa in `dir` (so file names print as given) with the recording plug-in's settings.
TRun RunHost(const QStringList& args, const QList<QPair<QString, QString>>& env = {},
             const QString& dir = kData) {
  const QString log = testenv::FreshDir(QStringLiteral("run")) + QStringLiteral("/calls.log");
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  e.remove(QStringLiteral("ZORVIK_SPELLER_NONINTERACTIVE"));
  e.insert(QStringLiteral("ZV_RECORD_LOG"), log);
  for (const auto& [name, value] : env) e.insert(name, value);
  QProcess p;
  p.setProcessEnvironment(e);
  p.setWorkingDirectory(dir);
  p.start(kProgram, args);
  EXPECT_TRUE(p.waitForFinished(60000));
  TRun run;
  run.Exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.Out = QString::fromUtf8(p.readAllStandardOutput());
  run.Err = QString::fromUtf8(p.readAllStandardError());
  const QString calls = QString::fromUtf8(testenv::ReadFile(log));
  run.Log = calls.split(u'\n', Qt::SkipEmptyParts);
  return run;
}

QStringList CheckArgs(const QStringList& more) {
  return QStringList{QStringLiteral("check"), QStringLiteral("--plugin"), kRecorder} + more;
}

QStringList Lines(const QString& text) { return text.split(u'\n', Qt::SkipEmptyParts); }

const QStringList kEnumeration = {
    QStringLiteral("GetDeclareInfo"),      QStringLiteral("GetFirstFunction"),
    QStringLiteral("GetNextFunction -> 1"), QStringLiteral("GetFunctionName 1"),
    QStringLiteral("GetNextFunction -> 2"), QStringLiteral("GetFunctionName 2"),
    QStringLiteral("GetNextFunction -> 0")};

TEST(HostRun, CallsInTheHostsOrderWithTextsAndSegIds) {
  const TRun run = RunHost(CheckArgs({QStringLiteral("run.tsv")}));
  EXPECT_EQ(run.Exit, 1) << run.Err.toStdString();
  const QStringList expected = QStringList{QStringLiteral("load noninteractive=unset")} + kEnumeration + QStringList{
      QStringLiteral("ProcessBegin 1 nil"),
      QStringLiteral("ProcessSegment 1 id=1 src=[Open the file] tgt=[Open het bestandqq] wsrc=- wtgt=-"),
      QStringLiteral("ProcessSegment 1 id=2 src=[Nothing] tgt=[Niets] wsrc=- wtgt=-"),
      QStringLiteral("ProcessSegment 1 id=3 src=[Save] tgt=[Sla qqop en qqklaar] wsrc=- wtgt=-"),
      QStringLiteral("GetFirstResult 1"), QStringLiteral("GetNextResult 1"), QStringLiteral("GetNextResult 1"),
      QStringLiteral("GetNextResult 1"), QStringLiteral("ProcessEnd 1")};
  EXPECT_EQ(run.Log, expected);
  EXPECT_EQ(Lines(run.Out), (QStringList{QStringLiteral("run.tsv:1: bestandqq"), QStringLiteral("run.tsv:4: qqop"),
                                         QStringLiteral("run.tsv:4: qqklaar")}));
}

TEST(HostRun, TextsGoInTheFormsTheDeclarationAllows) {
  struct TCase { const char* Forms; const char* Segment; };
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
  const TRun none = RunHost(CheckArgs({QStringLiteral("run.po")}), {{QStringLiteral("ZV_RECORD_FORMS"), QStringLiteral("none")}});
  EXPECT_EQ(none.Exit, 2);
  EXPECT_TRUE(none.Err.contains(QStringLiteral("neither Unicode nor ANSI"))) << none.Err.toStdString();
  EXPECT_FALSE(none.Log.join(u'\n').contains(QStringLiteral("ProcessBegin")));
}

TEST(HostRun, ResultsMapBackToFilesAndLocationsInEveryFormat) {
  const QStringList files = {QStringLiteral("run.po"), QStringLiteral("run.xlf"), QStringLiteral("run.tsv")};
  const TRun text = RunHost(CheckArgs(files));
  EXPECT_EQ(text.Exit, 1) << text.Err.toStdString();
  // SegIds run on across the files: 3 from the PO file, 1 from the XLIFF file, 3 from the TSV file.
  EXPECT_TRUE(text.Log.contains(QStringLiteral("ProcessSegment 1 id=4 src=[Click <g id=\"1\">Save</g>] "
                                               "tgt=[Klik <g id=\"1\">op</g> qqOpslaan] wsrc=- wtgt=-")));
  EXPECT_TRUE(text.Log.contains(QStringLiteral("ProcessSegment 1 id=7 src=[Save] tgt=[Sla qqop en qqklaar] wsrc=- wtgt=-")));
  EXPECT_EQ(Lines(text.Out), (QStringList{
      QStringLiteral("run.po:7: qqcafé"), QStringLiteral("run.po:15: qqbestanden"),
      QStringLiteral("run.xlf:7: qqOpslaan  [unit save]"), QStringLiteral("run.tsv:1: bestandqq"),
      QStringLiteral("run.tsv:4: qqop"), QStringLiteral("run.tsv:4: qqklaar")}));

  const TRun tsv = RunHost(CheckArgs(QStringList{QStringLiteral("--format"), QStringLiteral("tsv")} + files));
  EXPECT_EQ(tsv.Exit, 1);
  const QStringList tsvLines = Lines(tsv.Out);
  ASSERT_EQ(tsvLines.size(), 7);
  EXPECT_EQ(tsvLines[0], QStringLiteral("file\tline\tunit\tword"));
  EXPECT_EQ(tsvLines[1], QStringLiteral("run.po\t7\t\tqqcafé"));
  EXPECT_EQ(tsvLines[3], QStringLiteral("run.xlf\t7\tsave\tqqOpslaan"));

  const TRun json = RunHost(CheckArgs(QStringList{QStringLiteral("--format=json")} + files));
  EXPECT_EQ(json.Exit, 1);
  const QStringList jsonLines = Lines(json.Out);
  ASSERT_EQ(jsonLines.size(), 6);
  EXPECT_EQ(jsonLines[0], QStringLiteral("{\"file\":\"run.po\",\"line\":7,\"unit\":null,\"word\":\"qqcafé\"}"));
  EXPECT_EQ(jsonLines[2], QStringLiteral("{\"file\":\"run.xlf\",\"line\":7,\"unit\":\"save\",\"word\":\"qqOpslaan\"}"));
}

TEST(HostRun, ResultsComeInThePluginsOrder) {
  const TRun run = RunHost(CheckArgs({QStringLiteral("run.tsv")}), {{QStringLiteral("ZV_RECORD_MODE"), QStringLiteral("reverse")}});
  EXPECT_EQ(Lines(run.Out), (QStringList{QStringLiteral("run.tsv:4: qqklaar"), QStringLiteral("run.tsv:4: qqop"),
                                         QStringLiteral("run.tsv:1: bestandqq")}));
}

TEST(HostRun, ExitStatusTellsResultsFromNoneFromErrors) {
  const QString dir = testenv::FreshDir(QStringLiteral("clean"));
  testenv::WriteFile(dir + QStringLiteral("/clean.tsv"), "Open\tOpenen\n");
  const TRun clean = RunHost(CheckArgs({QStringLiteral("--format"), QStringLiteral("tsv"), QStringLiteral("clean.tsv")}), {}, dir);
  EXPECT_EQ(clean.Exit, 0) << clean.Err.toStdString();
  EXPECT_EQ(clean.Out, QStringLiteral("file\tline\tunit\tword\n"));
  EXPECT_TRUE(clean.Log.contains(QStringLiteral("ProcessEnd 1")));

  EXPECT_EQ(RunHost(CheckArgs({QStringLiteral("run.tsv")})).Exit, 1);
}

TEST(HostRun, MalformedInputSendsNothingToThePlugin) {
  // The good file comes first: nothing of it may reach the plug-in either.
  const TRun run = RunHost(CheckArgs({QStringLiteral("run.tsv"), QStringLiteral("broken.po")}));
  EXPECT_EQ(run.Exit, 2);
  EXPECT_EQ(run.Err, QStringLiteral("zorvik-qa: broken.po:5: unterminated string\n"));
  EXPECT_TRUE(run.Out.isEmpty());
  EXPECT_TRUE(run.Log.isEmpty()) << run.Log.join(u'\n').toStdString();
}

TEST(HostRun, AResultForAnUnknownSegIdIsAnError) {
  const TRun run = RunHost(CheckArgs({QStringLiteral("run.tsv")}), {{QStringLiteral("ZV_RECORD_MODE"), QStringLiteral("bogus")}});
  EXPECT_EQ(run.Exit, 2);
  EXPECT_TRUE(run.Err.contains(QStringLiteral("never given"))) << run.Err.toStdString();
  EXPECT_EQ(run.Log.last(), QStringLiteral("ProcessEnd 1"));  // the run is still ended properly
}

TEST(HostRun, BatchIsSetBeforeThePluginLoads) {
  const TRun run = RunHost(CheckArgs({QStringLiteral("--batch"), QStringLiteral("run.tsv")}));
  ASSERT_FALSE(run.Log.isEmpty());
  EXPECT_EQ(run.Log.first(), QStringLiteral("load noninteractive=1"));
}

TEST(HostRun, FunctionByNumberOrName) {
  for (const QString& f : {QStringLiteral("2"), QStringLiteral("Second")}) {
    const TRun run = RunHost(CheckArgs({QStringLiteral("--function"), f, QStringLiteral("run.tsv")}));
    EXPECT_EQ(run.Exit, 1) << run.Err.toStdString();
    EXPECT_TRUE(run.Log.contains(QStringLiteral("ProcessBegin 2 nil")));
    EXPECT_EQ(run.Log.last(), QStringLiteral("ProcessEnd 2"));
  }
}

TEST(HostRun, UsageAndSetupErrorsAreOneLineAndStatusTwo) {
  const QString notLibrary = kData + QStringLiteral("/run.tsv");
  struct TCase { QStringList Args; const char* Message; };
  const TCase cases[] = {
      {CheckArgs({QStringLiteral("--function"), QStringLiteral("Dutch"), QStringLiteral("run.tsv")}), "has no function 'Dutch' (it has: 1 First, 2 Second)"},
      {CheckArgs({QStringLiteral("--function"), QStringLiteral("3"), QStringLiteral("run.tsv")}), "has no function '3'"},
      {CheckArgs({}), "no input file given"},
      {CheckArgs({QStringLiteral("--format"), QStringLiteral("xml"), QStringLiteral("run.tsv")}), "unknown output format 'xml'"},
      {CheckArgs({QStringLiteral("--input-format"), QStringLiteral("csv"), QStringLiteral("run.tsv")}), "unknown input format 'csv'"},
      {CheckArgs({QStringLiteral("--frobnicate"), QStringLiteral("run.tsv")}), "unknown option '--frobnicate'"},
      {CheckArgs({QStringLiteral("missing.po")}), "missing.po: cannot open"},
      {CheckArgs({QStringLiteral("notes.txt")}), "notes.txt: unknown file type"},
      {{QStringLiteral("check"), QStringLiteral("--plugin"), QStringLiteral("/nonexistent/p.so"), QStringLiteral("run.tsv")}, "no such plug-in file"},
      {{QStringLiteral("info"), QStringLiteral("--plugin"), notLibrary}, "cannot load the plug-in"},
      {{QStringLiteral("info"), QStringLiteral("--plugin"), QStringLiteral(ZV_INCOMPLETE_PLUGIN)}, "the plug-in does not export GetNextResult"},
      {{QStringLiteral("frob")}, "unknown command 'frob'"},
      {{}, "no command given"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Message);
    const TRun run = RunHost(c.Args);
    EXPECT_EQ(run.Exit, 2);
    EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Message))) << run.Err.toStdString();
    EXPECT_EQ(run.Err.count(u'\n'), 1) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.isEmpty());
  }
}

TEST(HostRun, TheInputFormatOptionOverridesTheExtension) {
  const QString dir = testenv::FreshDir(QStringLiteral("override"));
  testenv::WriteFile(dir + QStringLiteral("/segments.txt"), "Open\tqqOpenen\n");
  const TRun run = RunHost(CheckArgs({QStringLiteral("--input-format"), QStringLiteral("tsv"), QStringLiteral("segments.txt")}), {}, dir);
  EXPECT_EQ(run.Exit, 1) << run.Err.toStdString();
  EXPECT_EQ(run.Out, QStringLiteral("segments.txt:1: qqOpenen\n"));
}

TEST(HostInfo, PrintsTheDeclarationAndTheFunctions) {
  const TRun run = RunHost({QStringLiteral("info"), QStringLiteral("--plugin"), kRecorder, QStringLiteral("--config"),
                            QStringLiteral("qa.xml")});
  EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
  for (const char* line : {"Name:           Recorder", "Description:    Records every call", "Keywords:       test, record",
                           "AllowsUnicode:  false (0)", "AllowsAnsi:     true (-1)", "Config file:    qa.xml",
                           "  1  First", "  2  Second"})
    EXPECT_TRUE(Lines(run.Out).contains(QString::fromUtf8(line))) << line << "\n" << run.Out.toStdString();
  EXPECT_TRUE(run.Log.contains(QStringLiteral("SetConfigFile [qa.xml]")));
}

// True when the shared library defines `name` in its dynamic symbol table.
bool ExportsSymbol(const QString& path, const char* name) {
  const QByteArray file = testenv::ReadFile(path);
  if (file.size() < static_cast<qsizetype>(sizeof(Elf64_Ehdr)) || !file.startsWith(ELFMAG)) return false;
  const auto* data = reinterpret_cast<const unsigned char*>(file.constData());
  const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(data);
  if (eh->e_ident[EI_CLASS] != ELFCLASS64 || eh->e_shoff + eh->e_shnum * sizeof(Elf64_Shdr) > size_t(file.size())) return false;
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(data + eh->e_shoff);
  for (int i = 0; i < eh->e_shnum; ++i) {
    if (sections[i].sh_type != SHT_DYNSYM || sections[i].sh_link >= eh->e_shnum) continue;
    const Elf64_Shdr& strings = sections[sections[i].sh_link];
    const auto* symbols = reinterpret_cast<const Elf64_Sym*>(data + sections[i].sh_offset);
    for (size_t s = 0; s < sections[i].sh_size / sizeof(Elf64_Sym); ++s)
      if (symbols[s].st_shndx != SHN_UNDEF && symbols[s].st_name < strings.sh_size &&
          std::strcmp(reinterpret_cast<const char*>(data + strings.sh_offset + symbols[s].st_name), name) == 0)
        return true;
  }
  return false;
}

TEST(HostInfo, OnTheRealPluginPrintsSpellcheckAndFunctionOneDutch) {
  const QString plugin = QStringLiteral(ZV_PLUGIN_FILE);
  if (!ExportsSymbol(plugin, "GetDeclareName"))
    GTEST_SKIP() << "the built plug-in does not export GetDeclareName yet (" << plugin.toStdString() << ")";
  // Without --plugin: the default is the build's plug-in folder.
  const TRun run = RunHost({QStringLiteral("info")});
  EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
  const QStringList lines = Lines(run.Out);
  EXPECT_TRUE(lines.contains(QStringLiteral("Plug-in:        ") + plugin)) << run.Out.toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("Name:           Spellcheck"))) << run.Out.toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("  1  Dutch"))) << run.Out.toStdString();
}

}  // namespace

namespace {

TEST(HostRun, APluginNamedWithoutAFolderIsTheFileInTheCurrentFolder) {
  const QFileInfo recorder(kRecorder);
  const TRun run = RunHost({QStringLiteral("info"), QStringLiteral("--plugin"), recorder.fileName()}, {},
                           recorder.absolutePath());
  EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
  EXPECT_TRUE(run.Out.contains(QStringLiteral("Name:           Recorder")));
}

TEST(HostRun, MultiLineTextsArriveWhole) {
  const TRun run = RunHost(CheckArgs({QStringLiteral(ZV_SOURCE_DIR "/examples/routewijzer.nl.po")}));
  EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
  EXPECT_TRUE(run.Log.contains(QStringLiteral(
      "ProcessSegment 1 id=24 src=[Route saved.\\nYou can find it under My routes.] "
      "tgt=[Route opgeslagen.\\nU vindt deze onder Mijn routes.] wsrc=- wtgt=-")))
      << run.Log.join(u'\n').toStdString();
}

}  // namespace
