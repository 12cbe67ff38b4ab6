// zorvik-qa: a command-line QA host. It loads a check plug-in with dlopen, as the QA host does, and
// runs one check over the segments of XLIFF, PO or TSV files.
//
// Exit status: 0 when the check returned no result, 1 when it returned results, 2 on any error.

#include "CheckRun.h"
#include "FilePaths.h"
#include "Handover.h"
#include "InputReaders.h"
#include "PluginLibrary.h"
#include "PluginVersion.h"
#include "ResultOutput.h"
#include "TextCodec.h"
#include "WindowsCommandLine.h"
#include "platform/CodePage.h"
#include "platform/RunEnvironment.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#ifndef ZV_HOST_VERSION
// Stands in when the build defines no version; RunVersion prints it.
#define ZV_HOST_VERSION "0"
#endif

namespace {

constexpr int kNoResults = 0;
constexpr int kResults = 1;
constexpr int kError = 2;

// Printed for --help, -h or help alone, and for info --help; check --help prints kCheckUsage
// instead. Both texts are kept by hand, so a change to ParseArguments has to be made here as well.
constexpr const char* kUsage =
    "usage: zorvik-qa info  [--plugin PATH] [--config FILE]\n"
    "       zorvik-qa check [options] FILE|FOLDER|-...\n"
    "       zorvik-qa --help | --version\n"
    "\n"
    "  info    print the plug-in's declaration and its functions\n"
    "  check   run one check over the segments of the files (.xlf/.xliff, .po/.pot, .tsv);\n"
    "          zorvik-qa check --help lists its options\n"
    "\n"
    "  --plugin PATH      the plug-in library (default: the build's plug-in folder)\n"
    "  --config FILE      configuration file name handed to the plug-in (SetConfigFile)\n"
    "\n"
    "exit status: 0 no result, 1 results, 2 error\n";

// The exclusion names listed here must match kExclusionNames, since the message for an unknown
// name sends the user to this text.
constexpr const char* kCheckUsage =
    "usage: zorvik-qa check [options] FILE|FOLDER|-...\n"
    "\n"
    "Runs one check over the segments of the files. A folder stands for every .po, .pot, .xlf,\n"
    ".xliff and .tsv file under it, sorted by path; - reads standard input (with --input-format).\n"
    "\n"
    "  --plugin PATH          the plug-in library (default: the build's plug-in folder)\n"
    "  --config FILE          configuration file name handed to the plug-in (SetConfigFile)\n"
    "  --function N|NAME      the function to run, by number or name (default 1)\n"
    "  --batch                run the plug-in without its windows; a summary line goes to stderr\n"
    "                         (its distinct words are the plug-in's result texts: words in capitals\n"
    "                         keep their case, so PID and pid count as two)\n"
    "  --quiet                no summary line\n"
    "  --format F             output: text (default), tsv, json (one array) or jsonl (one object a line)\n"
    "  --sort file|word       text order: by file and line (default), or as the plug-in returns it\n"
    "  --input-format F       read every FILE as xliff, po or tsv, whatever its extension\n"
    "  --keep-going           check the other files when one cannot be read (exit status 2)\n"
    "  --skip-fuzzy           leave fuzzy PO entries out\n"
    "  --protect-code         hand over spans that are plainly code (options and option lists,\n"
    "                         $VARS and paths under them, [[:classes:]], identifiers, file names;\n"
    "                         option letters, dotted names, paths, calls, assignments, letter sets,\n"
    "                         entities and quoted spans that stand in the source) as code, never\n"
    "                         checked; on by default for PO, off for XLIFF and TSV\n"
    "  --no-protect-code      do not\n"
    "  --exclude LIST         turn these exclusions on for this run (comma-separated names)\n"
    "  --include LIST         turn these exclusions off for this run\n"
    "  --drop-words-in-source drop a result whose word stands as a whole word in the source\n"
    "\n"
    "Exclusions (the saved options of the plug-in hold otherwise; --exclude and --include override\n"
    "them for the run without saving them). Default of a first run in brackets:\n"
    "  words-with-numbers     words with a digit                                  [on]\n"
    "                           e.g. mp3, x86, 2e, utf8\n"
    "  mixed-case-in-source   mixed-case words that stand in the source           [on]\n"
    "                           e.g. GtkWidget, iPod, PostScript\n"
    "  similar-source         segments whose target is like their source          [on]\n"
    "                           e.g. \"OK\" for \"OK\", \"1.000,50\" for \"1,000.50\" (skipped whole)\n"
    "  upper-case             UPPERCASE words                                     [off]\n"
    "                           e.g. BESTAND, FOUT, LOPMAAK\n"
    "  upper-case-in-source   UPPERCASE words that stand in the source            [off]\n"
    "                           e.g. PID, UTF, FIFO beside the same word in the source\n"
    "  abbreviations          abbreviations                                       [off]\n"
    "                           e.g. bijv., enz., resp.\n"
    "  compounds              compounds of known words                            [off]\n"
    "                           e.g. bestandsdescriptor, dochterproces, proxyhostnaam\n"
    "\n"
    "exit status: 0 no result, 1 results, 2 error\n";

// The exclusion options by name, bit i for option i.
constexpr const char* kExclusionNames[] = {"words-with-numbers", "mixed-case-in-source", "similar-source",
                                           "upper-case",         "upper-case-in-source", "abbreviations",
                                           "compounds"};

// The folder extensions, as the reader takes them by extension.
constexpr const char* kFolderExtensions[] = {".po", ".pot", ".xlf", ".xliff", ".tsv"};

// A usage or setup fault: reported as one line, exit status 2.
struct EUsageError {
  // Printed as it stands, so text taken from the command line goes through Visible when the
  // message is built.
  std::string Message;
};

// ByFormat leaves the choice to each segment's kind, see ProtectsCode; On and Off hold for all
// segments. When both flags are given, the last one wins.
enum class TProtectCode { ByFormat, On, Off };

// The parsed command line, with defaults for what was not given. Config is optional rather than
// empty by default, so that only a name really given is handed to the plug-in.
struct TOptions {
  std::string Command;
  bool Help = false;
  std::string Plugin;
  std::optional<std::string> Config;
  // A number or a name; ResolveFunction decides which, once the plug-in's functions are known.
  std::string Function = "1";
  bool Batch = false;
  bool Quiet = false;
  bool SortByWord = false;
  bool KeepGoing = false;
  bool SkipFuzzy = false;
  bool DropWordsInSource = false;
  TProtectCode ProtectCode = TProtectCode::ByFormat;
  // Bit masks over kExclusionNames: turned on and turned off for this run. A bit is never set in
  // both, and a bit in neither leaves that option alone.
  int ExcludeOn = 0, ExcludeOff = 0;
  qa::TOutputFormat Format = qa::TOutputFormat::Text;
  std::optional<qa::TInputFormat> InputFormat;
  std::vector<std::string> Files;
};

// Turns a comma-separated list into a mask: "upper-case,compounds" sets bits 3 and 6, which gives
// 8 + 64 = 72. A repeated name does no harm. Names must match exactly, without spaces around the
// commas.
int ExclusionBits(const std::string& list) {
  int bits = 0;
  std::size_t from = 0;
  // The test is <= so that an empty list or a trailing comma still yields a last, empty name,
  // which is then refused as unknown. After a normal last name, `from` is one past the size and
  // the loop ends.
  while (from <= list.size()) {
    // Without a further comma, find returns npos; min brings it down to the end of the list.
    const std::size_t comma = std::min(list.find(',', from), list.size());
    const std::string name = list.substr(from, comma - from);
    int bit = -1;
    for (int i = 0; i < static_cast<int>(std::size(kExclusionNames)); ++i)
      if (name == kExclusionNames[i]) bit = i;
    if (bit < 0)
      throw EUsageError{"unknown exclusion '" + qa::Visible(name) + "' (zorvik-qa check --help lists the names)"};
    bits |= 1 << bit;
    from = comma + 1;
  }
  return bits;
}

// Reads the command first, then options and files in any order. Throws EUsageError at the first
// argument it cannot take. argv[0] is skipped, so argc must be at least 1.
TOptions ParseArguments(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) throw EUsageError{"no command given (info or check)"};
  TOptions options;
  options.Command = args[0];
  if (options.Command != "info" && options.Command != "check")
    throw EUsageError{"unknown command '" + qa::Visible(options.Command) + "' (info or check)"};
  const bool check = options.Command == "check";
  bool onlyFiles = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    // A copy, because the part from "=" on is cut off below while the messages for unknown options
    // quote args[i] whole.
    std::string arg = args[i];
    // Whatever does not begin with "--" is a file, as is everything after a bare "--". An argument
    // like "-x" is refused as an unknown option unless it comes after "--", which is how a file of
    // that name can be given.
    if (onlyFiles || arg == qa::kStandardInput || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      if (arg.size() > 1 && arg[0] == '-' && !onlyFiles) throw EUsageError{"unknown option '" + qa::Visible(arg) + "'"};
      options.Files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    std::optional<std::string> inlineValue;
    // "--format=json" becomes the name "--format" and the value "json". Only the first "=" splits,
    // so a value may hold more of them, and "--config=" gives an empty value, not a missing one.
    if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg.resize(eq);
    }
    // Without an inline value this takes the next argument and moves `i` past it, so a branch must
    // call it only once. The next argument is taken even when it begins with "--".
    const auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw EUsageError{"option " + arg + " needs a value"};
      return args[++i];
    };
    // A flag takes no value: "--batch=1" matches no branch and ends as an unknown option.
    const auto flag = [&](const char* name) { return arg == name && !inlineValue; };
    // Options that both commands know come before the `!check` branch, which refuses everything
    // else for info. An option meant for check alone belongs after it.
    if (flag("--help")) options.Help = true;
    else if (arg == "--plugin") options.Plugin = value();
    else if (arg == "--config") options.Config = value();
    else if (!check) throw EUsageError{"unknown option '" + qa::Visible(args[i]) + "' for info"};
    else if (flag("--batch")) options.Batch = true;
    else if (flag("--quiet")) options.Quiet = true;
    else if (flag("--keep-going")) options.KeepGoing = true;
    else if (flag("--skip-fuzzy")) options.SkipFuzzy = true;
    else if (flag("--drop-words-in-source")) options.DropWordsInSource = true;
    else if (flag("--protect-code")) options.ProtectCode = TProtectCode::On;
    else if (flag("--no-protect-code")) options.ProtectCode = TProtectCode::Off;
    else if (arg == "--exclude") {
      const int bits = ExclusionBits(value());
      // Setting a bit in one mask clears it in the other, so the last mention wins: "--exclude
      // compounds --include compounds" leaves bit 6 in ExcludeOff only.
      options.ExcludeOn |= bits;
      options.ExcludeOff &= ~bits;
    } else if (arg == "--include") {
      const int bits = ExclusionBits(value());
      options.ExcludeOff |= bits;
      options.ExcludeOn &= ~bits;
    } else if (arg == "--function") options.Function = value();
    else if (arg == "--sort") {
      const std::string order = value();
      if (order != "file" && order != "word")
        throw EUsageError{"unknown sort order '" + qa::Visible(order) + "' (file or word)"};
      options.SortByWord = order == "word";
    } else if (arg == "--format") {
      const std::string name = value();
      const auto format = qa::ParseOutputFormat(name);
      if (!format) throw EUsageError{"unknown output format '" + qa::Visible(name) + "' (text, tsv, json or jsonl)"};
      options.Format = *format;
    } else if (arg == "--input-format") {
      const std::string name = value();
      options.InputFormat = qa::ParseInputFormat(name);
      if (!options.InputFormat)
        throw EUsageError{"unknown input format '" + qa::Visible(name) + "' (xliff, po or tsv)"};
    } else {
      throw EUsageError{"unknown option '" + qa::Visible(args[i]) + "' for " + options.Command};
    }
  }
  // Help is answered before the file rules, so "check --help" works without a file. Unknown
  // options have already been refused by then.
  if (options.Help) return options;
  if (check && options.Files.empty()) throw EUsageError{"no input file given"};
  if (!check && !options.Files.empty())
    throw EUsageError{"info takes no file ('" + qa::Visible(options.Files[0]) + "')"};
  return options;
}

// Shows how many segments have been read or handed over, on one line, only on a terminal.
class TProgressLine {
public:
  TProgressLine() : FEnabled(isatty(STDERR_FILENO) == 1) {}
  // Also runs when an exception leaves RunCheck, before the handler in Main prints, so the error
  // message starts on an empty line.
  ~TProgressLine() { Clear(); }
  void Show(const std::string& text) {
    if (!FEnabled) return;
    // Goes back to the start of the line and erases to its end, so that a shorter text leaves
    // nothing of a longer one behind. No newline is written, so the next Show overwrites this one.
    std::cerr << "\r\033[K" << text << std::flush;
    FShown = true;
  }
  void Clear() {
    // Writes only if a text is showing, so Clear may be called at any time and repeatedly.
    // Anything else written to the terminal should come after a Clear.
    if (FShown) std::cerr << "\r\033[K" << std::flush;
    FShown = false;
  }

private:
  bool FEnabled;
  bool FShown = false;
};

// Used by both info and check. The library is loaded here, so the environment has to be complete
// before `plugin` is made.
std::unique_ptr<qa::TPluginLibrary> LoadPlugin(const TOptions& options) {
  const std::string path = options.Plugin.empty() ? qa::DefaultPluginPath() : options.Plugin;
  // The plug-in reads these while it runs; they are set before the library is loaded.
  if (options.Batch) ::setenv(runenv::kNonInteractive, "1", 1);
  // Both masks go over as decimal numbers, "72,0" for upper-case and compounds turned on. Without
  // either the variable is removed, so that a value inherited from the calling process does not
  // steer this run.
  if (options.ExcludeOn || options.ExcludeOff) {
    const std::string value = std::to_string(options.ExcludeOn) + "," + std::to_string(options.ExcludeOff);
    ::setenv(runenv::kRunOptions, value.c_str(), 1);
  } else {
    ::unsetenv(runenv::kRunOptions);
  }
  auto plugin = std::make_unique<qa::TPluginLibrary>(path);
  if (options.Config) plugin->SetConfigFile(options.Config->c_str());
  return plugin;
}

// Turns a null declaration into an EPluginError, so that callers can use the reference without a
// test.
const qa::TQAPluginDeclareInfo& DeclarationOf(const qa::TPluginLibrary& plugin) {
  const qa::TQAPluginDeclareInfo* info = plugin.GetDeclareInfo();
  if (!info) throw qa::EPluginError(plugin.Path() + ": the plug-in returned no declaration (GetDeclareInfo is nil)");
  return *info;
}

// Taking the array by reference ties the read limit to its real length: a field filled to the end
// without a NUL is read up to its last unit and no further.
std::string Utf8OfDescription(const char16_t (&text)[qa::kDescriptionLength]) {
  return qa::ToUtf8(qa::ReadText16(text, qa::kDescriptionLength));
}

// Function names arrive as bytes in the system code page. They are converted for printing, and
// also for comparison with the name on the command line.
std::string Utf8OfSystem(const std::string& bytes) {
  return qa::ToUtf8(platform::DecodeCodePage(bytes, platform::SystemCodePage()));
}

// Shows the raw number beside its meaning, since every value but 0 counts as true: 1 gives "true
// (1)".
std::string Flag(qa::LongBool value) {
  return std::string(value ? "true" : "false") + " (" + std::to_string(value) + ")";
}

// Loads the plug-in and prints what it declares, without beginning a run or reading a file. Texts
// from the plug-in go through Visible; the library is released on return, after the last line is
// printed.
int RunInfo(const TOptions& options) {
  const auto plugin = LoadPlugin(options);
  const qa::TQAPluginDeclareInfo& info = DeclarationOf(*plugin);
  std::cout << "Plug-in:        " << qa::Visible(plugin->Path()) << '\n'
            << "Name:           " << qa::Visible(qa::ToUtf8(qa::ReadText16(plugin->GetDeclareName(), 4096))) << '\n'
            << "Description:    " << qa::Visible(Utf8OfDescription(info.Description)) << '\n'
            << "Keywords:       " << qa::Visible(Utf8OfDescription(info.Keywords)) << '\n'
            << "StructVersion:  " << info.StructVersion << '\n'
            << "Version:        " << info.Version << '\n'
            << "SourceLang:     " << info.SourceLang << '\n'
            << "TargetLang:     " << info.TargetLang << '\n'
            << "AllowsUnicode:  " << Flag(info.AllowsUnicode) << '\n'
            << "AllowsAnsi:     " << Flag(info.AllowsAnsi) << '\n'
            << "Config file:    " << (options.Config ? qa::Visible(*options.Config) : "(none handed over)") << '\n'
            << "Functions:\n";
  for (const qa::TPluginFunction& f : plugin->Functions())
    std::cout << "  " << f.Number << "  " << qa::Visible(Utf8OfSystem(f.Name)) << '\n';
  return kNoResults;
}

// Asks PluginVersionStrings about the path instead of going through LoadPlugin, so no environment
// variable is set and no configuration name handed over. A plug-in without a version block is
// reported as such and still gives status 0.
int RunVersion(const TOptions& options) {
  std::cout << "zorvik-qa " << ZV_HOST_VERSION << '\n';
  const std::string path = options.Plugin.empty() ? qa::DefaultPluginPath() : options.Plugin;
  const std::vector<std::pair<std::string, std::string>> strings = qa::PluginVersionStrings(path);
  std::cout << "Plug-in " << qa::Visible(path) << (strings.empty() ? ": no version block\n" : ":\n");
  for (const auto& [name, value] : strings) std::cout << "  " << name << ": " << qa::Visible(value) << '\n';
  return kNoResults;
}

// Finds the function by number or by exact name, the first match in the plug-in's order, and
// returns its number. When nothing matches, the error lists what the plug-in has.
std::int32_t ResolveFunction(const qa::TPluginLibrary& plugin, const std::string& wanted) {
  const std::vector<qa::TPluginFunction> functions = plugin.Functions();
  // At most nine digits, so the largest number, 999999999, fits an int32 and stol cannot overflow.
  // Longer digit strings are compared as names; shorter ones are only ever taken as numbers.
  const bool numeric =
      !wanted.empty() && wanted.size() <= 9 && wanted.find_first_not_of("0123456789") == std::string::npos;
  const std::int32_t number = numeric ? static_cast<std::int32_t>(std::stol(wanted)) : 0;
  for (const qa::TPluginFunction& f : functions)
    if (numeric ? f.Number == number : Utf8OfSystem(f.Name) == wanted) return f.Number;
  std::string known;
  for (const qa::TPluginFunction& f : functions)
    known += (known.empty() ? "" : ", ") + std::to_string(f.Number) + " " + Utf8OfSystem(f.Name);
  throw qa::EPluginError(plugin.Path() + ": the plug-in has no function '" + qa::Visible(wanted) +
                         "' (it has: " + (known.empty() ? "none" : qa::Visible(known)) + ")");
}

// Only the last extension counts, in any case: "app.nl.PO" is taken. A file called just ".po" has
// no extension for std::filesystem and is left out.
bool HasFolderExtension(const std::filesystem::path& path) {
  std::string ext = qa::PathText(path.extension());
  // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
  // from 0x80 up would be where char is signed.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::any_of(std::begin(kFolderExtensions), std::end(kFolderExtensions),
                     [&](const char* e) { return ext == e; });
}

// The files a folder argument stands for, sorted by path; links to folders are not followed.
std::vector<std::string> FilesUnder(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  // The error_code form lets a folder that cannot be opened be reported as an input error with its
  // name. Folders that deny access are passed over.
  std::filesystem::recursive_directory_iterator it(qa::FilePath(folder),
                                                   std::filesystem::directory_options::skip_permission_denied, ec);
  if (ec) throw qa::EInputError(folder, 0, "cannot read the folder: " + ec.message());
  for (const std::filesystem::recursive_directory_iterator end; it != end; it.increment(ec)) {
    if (ec) throw qa::EInputError(folder, 0, "cannot read the folder: " + ec.message());
    // is_regular_file follows links, so a link to a file counts. For a dangling link it returns
    // false and the entry is left out, without an exception.
    std::error_code typeError;
    if (it->is_regular_file(typeError) && HasFolderExtension(it->path())) files.push_back(qa::PathText(it->path()));
  }
  // Directory order is unspecified; sorting makes the order of segments, and with it the output,
  // repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

// Segments of all files stand in one list, in reading order. Files counts those that could be
// read, including ones that gave no segment.
struct TInputs {
  qa::TSegments Segments;
  std::size_t Files = 0;
  bool Failed = false;  // a file could not be read (only with --keep-going)
};

// Expands folders into files, reports folders that gave none, then reads file after file into one
// list. Files keep the order of the arguments; one that is named twice, or named and also found
// under a folder, is read twice.
TInputs ReadInputs(const TOptions& options, TProgressLine& progress) {
  std::vector<std::string> files, emptyFolders;
  for (const std::string& argument : options.Files) {
    std::error_code ec;
    // If the type cannot be determined, is_directory returns false and the argument is left to
    // ReadInputFile as a file. Standard input is never looked up as a folder.
    if (argument != qa::kStandardInput && std::filesystem::is_directory(qa::FilePath(argument), ec)) {
      const std::vector<std::string> under = FilesUnder(argument);
      if (under.empty()) emptyFolders.push_back(argument);
      files.insert(files.end(), under.begin(), under.end());
    } else {
      files.push_back(argument);
    }
  }
  // A folder without input files is named; with no file from any argument, nothing is checked.
  for (std::size_t i = 0; i < emptyFolders.size(); ++i) {
    const qa::EInputError error(emptyFolders[i], 0, "no .po, .pot, .xlf, .xliff or .tsv file");
    // With two empty folders and no other file, the first is printed here and the second thrown,
    // so each is named once and the check ends with status 2.
    if (files.empty() && i + 1 == emptyFolders.size()) throw error;
    std::cerr << "zorvik-qa: " << error.Describe() << '\n';
  }
  TInputs inputs;
  for (const std::string& file : files) {
    // The callback counts within one file; adding the segments already held makes the progress run
    // on across files.
    const std::size_t before = inputs.Segments.size();
    qa::TSegments read;
    try {
      read = qa::ReadInputFile(file, options.InputFormat, [&](std::size_t count) {
        progress.Show("zorvik-qa: " + std::to_string(before + count) + " segments read");
      });
    } catch (const qa::EInputError& e) {
      // Rethrown, the error reaches Main before any result is written. With --keep-going it is
      // printed at once and remembered in Failed, which makes the exit status 2 whatever the other
      // files give.
      if (!options.KeepGoing) throw;
      progress.Clear();
      std::cerr << "zorvik-qa: " << e.Describe() << '\n';
      inputs.Failed = true;
      continue;
    }
    // Counted before fuzzy entries are dropped, so a file with nothing left to check still appears
    // in the summary's file count.
    ++inputs.Files;
    if (options.SkipFuzzy) std::erase_if(read, [](const qa::TSegment& s) { return s.HasFlag("fuzzy"); });
    // Only a note: the exit status does not change for it.
    if (read.empty()) {
      progress.Clear();
      std::cerr << "zorvik-qa: " << qa::Visible(file) << ": no translated segment to check\n";
    }
    if (inputs.Segments.empty()) {
      inputs.Segments = std::move(read);
    } else {
      // Grown by doubling: room reserved for each file's segments alone would copy the list for
      // every file of a large folder.
      std::move(read.begin(), read.end(), std::back_inserter(inputs.Segments));
    }
  }
  return inputs;
}

// Asked for each segment, because one run may mix PO files with other formats.
bool ProtectsCode(const TOptions& options, const qa::TSegment& segment) {
  if (options.ProtectCode == TProtectCode::ByFormat) return segment.Kind == qa::TSegmentKind::Po;
  return options.ProtectCode == TProtectCode::On;
}

// The plug-in is loaded and its run begun before the inputs are read, as the QA host does, so
// that it opens its dictionary meanwhile; an input that cannot be read still stops the check
// before any segment is handed over or any result written (the run is ended unchecked).
// `plugin` is kept by the caller, which ends the process without freeing it.
int RunCheck(const TOptions& options, std::unique_ptr<qa::TPluginLibrary>& plugin) {
  // Taken before the plug-in is loaded, so the summary's time covers loading, reading and
  // checking.
  const auto started = std::chrono::steady_clock::now();
  plugin = LoadPlugin(options);
  const qa::TTextForms forms = qa::TextFormsOf(DeclarationOf(*plugin));
  if (!forms.Unicode && !forms.Ansi)
    throw qa::EPluginError(plugin->Path() + ": the plug-in accepts neither Unicode nor ANSI text");
  const std::int32_t function = ResolveFunction(*plugin, options.Function);
  // The run works on *plugin, so the library must outlive it. `run` is local and ends when this
  // function returns or throws, while the caller still holds the plug-in.
  qa::TPluginRun run(*plugin, function);

  TProgressLine progress;
  // From here on the list must neither grow nor move: results point into it, and the callbacks
  // below work out a segment's index from its address.
  const TInputs inputs = ReadInputs(options, progress);
  const qa::TSegments& segments = inputs.Segments;

  std::size_t words = 0;
  const std::size_t total = segments.size();
  // Each text is handed over once; the target's origins are kept for placing the results.
  std::vector<qa::TOriginRuns> origins(total);
  qa::TCheckOutcome outcome = run.Check(
      segments, forms,
      [&](const qa::TSegment& s) {
        const bool protect = ProtectsCode(options, s);
        qa::THandedText target = qa::HandOver(s, protect, true);
        // The subtraction gives the index only for elements of `segments` itself; a copy of a
        // segment would give nonsense. The origins and the word count are taken before target.Text
        // is moved out below.
        origins[static_cast<std::size_t>(&s - segments.data())] = qa::TOriginRuns(target.Origin);
        words += qa::CountWords(target.Text);
        return qa::TSegmentTextsOut{qa::HandOverSource(s, protect), std::move(target.Text)};
      },
      [&](std::size_t sent) {
        // Below 1000 segments no hand-over progress is shown.
        if (total >= 1000)
          progress.Show("zorvik-qa: " + std::to_string(sent) + " of " + std::to_string(total) +
                        " segments handed over");
      });
  // Results and progress may share one terminal, so the line is removed before anything is
  // written.
  progress.Clear();

  std::vector<qa::TCheckResult>& results = outcome.Results;
  // Rebuilds for a segment what was handed over: the target text kept in the outcome and the
  // origins kept above, both found by the same index.
  qa::PlaceResults(results, [&](const qa::TSegment& s) {
    const std::size_t index = static_cast<std::size_t>(&s - segments.data());
    return qa::THandedText{outcome.HandedTargets[index], origins[index].Expanded()};
  });
  // Done before sorting, output and counting, so dropped results appear neither in the summary nor
  // in the exit status: if all are dropped, the status is 0.
  if (options.DropWordsInSource) qa::DropWordsInSource(results);
  // Segments all stand in one vector, so comparing their addresses compares their positions. The
  // sort is stable, so results at the same offset of a segment keep the plug-in's order.
  if (!options.SortByWord)
    std::stable_sort(results.begin(), results.end(), [](const qa::TCheckResult& a, const qa::TCheckResult& b) {
      // Segments stand in file order, and in line order within a file.
      return a.Segment != b.Segment ? a.Segment < b.Segment : a.Offset < b.Offset;
    });

  qa::WriteResults(std::cout, options.Format, results);
  // Brings the results out before the summary on stderr, which would otherwise overtake them on a
  // terminal.
  std::cout.flush();
  if (options.Batch && !options.Quiet) {
    std::set<std::u16string> distinct;
    for (const qa::TCheckResult& r : results) distinct.insert(r.Text);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char time[32];
    std::snprintf(time, sizeof time, "%.1f", seconds);
    std::cerr << "zorvik-qa: " << inputs.Files << " files, " << segments.size() << " segments, " << words
              << " words checked, " << results.size() << " results, " << distinct.size() << " distinct words, " << time
              << " s\n";
  }
  // Results gathered before the fault have already been written; the error follows them and
  // outranks their status. In the same way, an unreadable file gives 2 even when there are
  // results.
  if (outcome.Error) {
    std::cerr << "zorvik-qa: " << qa::Visible(plugin->Path()) << ": " << qa::Visible(*outcome.Error) << '\n';
    return kError;
  }
  if (inputs.Failed) return kError;
  return results.empty() ? kNoResults : kResults;
}

// The exit status of a check whose output is written and whose plug-in run has ended: the
// plug-in saved its files in ProcessEnd, so the process ends here without unloading it, which
// would free its dictionary piece by piece for nothing. Sanitizer builds free everything, so
// that they see every free.
int ExitKeeping(int status, std::unique_ptr<qa::TPluginLibrary> plugin) {
  // _exit runs no destructors of static objects and flushes no stdio buffers, so everything
  // buffered has to go out here or it would be lost. fflush with a null pointer covers all open C
  // output streams.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  ::_exit(status);
#endif
  // Reached on Windows and in sanitizer builds: the library is unloaded here and the status goes
  // back through Main.
  plugin.reset();
  return status;
}

// Answers help and --version itself, and hands the rest to RunInfo or RunCheck. Every exception
// ends here as one line on stderr and status 2.
int Main(int argc, char** argv) {
  const std::string first = argc >= 2 ? argv[1] : "";
  // Only as the sole argument; with more arguments these words go to ParseArguments, which refuses
  // them as unknown commands.
  if (argc == 2 && (first == "--help" || first == "-h" || first == "help")) {
    std::cout << kUsage;
    return kNoResults;
  }
  try {
    if (first == "--version") {
      TOptions options;
      // Goes through name and value in pairs, starting after --version. The bound i + 1 < argc
      // keeps the value in range, so a last name without a value is ignored.
      for (int i = 2; i + 1 < argc; i += 2)
        if (std::string(argv[i]) == "--plugin") options.Plugin = argv[i + 1];
      return RunVersion(options);
    }
    const TOptions options = ParseArguments(argc, argv);
    if (options.Help) {
      std::cout << (options.Command == "check" ? kCheckUsage : kUsage);
      return kNoResults;
    }
    if (options.Command == "info") return RunInfo(options);
    // Declared outside RunCheck so that it outlives the run and can pass to ExitKeeping. If
    // RunCheck throws, ExitKeeping is not reached and the library is released as the exception
    // leaves this block.
    std::unique_ptr<qa::TPluginLibrary> plugin;
    const int status = RunCheck(options, plugin);
    return ExitKeeping(status, std::move(plugin));
  } catch (const EUsageError& e) {
    std::cerr << "zorvik-qa: " << e.Message << " (zorvik-qa --help shows the usage)\n";
  } catch (const qa::EInputError& e) {
    // EInputError and bad_alloc are std::exceptions too, so their handlers must stand before the
    // general one; otherwise the file and line would be missing from the message.
    std::cerr << "zorvik-qa: " << e.Describe() << '\n';
  } catch (const std::bad_alloc&) {
    std::cerr << "zorvik-qa: the input is too large for the memory available\n";
  } catch (const std::exception& e) {
    std::cerr << "zorvik-qa: " << qa::Visible(e.what()) << '\n';
  } catch (...) {
    std::cerr << "zorvik-qa: unexpected error\n";
  }
  // All the handlers above arrive here.
  return kError;
}

}  // namespace

#ifdef _WIN32
// `commandLine` owns the argument strings and must live until Main returns. Its destructor then
// restores the console's code page, which works because ExitKeeping returns on Windows instead of
// calling _exit.
int main() {
  qa::TWindowsCommandLine commandLine;
  return Main(commandLine.Count(), commandLine.Arguments());
}
#else
int main(int argc, char** argv) { return Main(argc, argv); }
#endif
