// zorvik-qa: a command-line QA host. It loads a check plug-in with dlopen, as the QA host does, and
// runs one check over the segments of XLIFF, PO or TSV files.
//
// Exit status: 0 when the check returned no result, 1 when it returned results, 2 on any error.

#include "CheckRun.h"
#include "InputReaders.h"
#include "PluginLibrary.h"
#include "ResultOutput.h"
#include "TextCodec.h"
#include "platform/CodePage.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kNoResults = 0;
constexpr int kResults = 1;
constexpr int kError = 2;

constexpr const char* kUsage =
    "usage: zorvik-qa info  [--plugin PATH] [--config FILE]\n"
    "       zorvik-qa check [--plugin PATH] [--config FILE] [--function N|NAME] [--batch]\n"
    "                       [--format text|tsv|json] [--input-format xliff|po|tsv] FILE...\n"
    "\n"
    "  info    print the plug-in's declaration and its functions\n"
    "  check   run one check over the segments of the files (.xlf/.xliff, .po/.pot, .tsv)\n"
    "\n"
    "  --plugin PATH      the plug-in library (default: the build's plug-in folder)\n"
    "  --config FILE      configuration file name handed to the plug-in (SetConfigFile)\n"
    "  --function N|NAME  the function to run, by number or name (default 1)\n"
    "  --batch            run the plug-in without its windows\n"
    "  --format F         output: text (default), tsv or json\n"
    "  --input-format F   read every FILE as xliff, po or tsv, whatever its extension\n"
    "\n"
    "exit status: 0 no result, 1 results, 2 error\n";

// A usage or setup fault: reported as one line, exit status 2.
struct UsageError {
  std::string Message;
};

struct TOptions {
  std::string Command;
  std::string Plugin;
  std::optional<std::string> Config;
  std::string Function = "1";
  bool Batch = false;
  qa::TOutputFormat Format = qa::TOutputFormat::Text;
  std::optional<qa::TInputFormat> InputFormat;
  std::vector<std::string> Files;
};

TOptions ParseArguments(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) throw UsageError{"no command given (info or check)"};
  TOptions options;
  options.Command = args[0];
  if (options.Command != "info" && options.Command != "check")
    throw UsageError{"unknown command '" + options.Command + "' (info or check)"};
  bool onlyFiles = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string arg = args[i];
    if (onlyFiles || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      if (arg.size() > 1 && arg[0] == '-' && !onlyFiles) throw UsageError{"unknown option '" + arg + "'"};
      options.Files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    std::optional<std::string> inlineValue;
    if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg.resize(eq);
    }
    const auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw UsageError{"option " + arg + " needs a value"};
      return args[++i];
    };
    if (arg == "--plugin") options.Plugin = value();
    else if (arg == "--config") options.Config = value();
    else if (arg == "--batch" && !inlineValue) options.Batch = true;
    else if (arg == "--function" && options.Command == "check") options.Function = value();
    else if (arg == "--format" && options.Command == "check") {
      const std::string name = value();
      const auto format = qa::ParseOutputFormat(name);
      if (!format) throw UsageError{"unknown output format '" + name + "' (text, tsv or json)"};
      options.Format = *format;
    } else if (arg == "--input-format" && options.Command == "check") {
      const std::string name = value();
      options.InputFormat = qa::ParseInputFormat(name);
      if (!options.InputFormat) throw UsageError{"unknown input format '" + name + "' (xliff, po or tsv)"};
    } else {
      throw UsageError{"unknown option '" + args[i] + "' for " + options.Command};
    }
  }
  if (options.Command == "check" && options.Files.empty()) throw UsageError{"no input file given"};
  if (options.Command == "info" && !options.Files.empty())
    throw UsageError{"info takes no file ('" + options.Files[0] + "')"};
  return options;
}

// Shows how many segments have been read or handed over, on one line, only on a terminal.
class TProgressLine {
public:
  TProgressLine() : fEnabled(isatty(STDERR_FILENO) == 1) {}
  ~TProgressLine() { Clear(); }
  void Show(const std::string& text) {
    if (!fEnabled) return;
    std::cerr << "\r\033[K" << text << std::flush;
    fShown = true;
  }
  void Clear() {
    if (fShown) std::cerr << "\r\033[K" << std::flush;
    fShown = false;
  }

private:
  bool fEnabled;
  bool fShown = false;
};

std::unique_ptr<qa::TPluginLibrary> LoadPlugin(const TOptions& options) {
  const std::string path = options.Plugin.empty() ? qa::DefaultPluginPath() : options.Plugin;
  // The plug-in reads this while it runs; it is set before the library is loaded.
  if (options.Batch) ::setenv("ZORVIK_SPELLER_NONINTERACTIVE", "1", 1);
  auto plugin = std::make_unique<qa::TPluginLibrary>(path);
  if (options.Config) plugin->SetConfigFile(options.Config->c_str());
  return plugin;
}

const qa::TQAPluginDeclareInfo& DeclarationOf(const qa::TPluginLibrary& plugin) {
  const qa::TQAPluginDeclareInfo* info = plugin.GetDeclareInfo();
  if (!info) throw qa::PluginError(plugin.Path() + ": the plug-in returned no declaration (GetDeclareInfo is nil)");
  return *info;
}

std::string Utf8OfDescription(const char16_t (&text)[qa::kDescriptionLength]) {
  return qa::ToUtf8(qa::ReadText16(text, qa::kDescriptionLength));
}

std::string Utf8OfSystem(const std::string& bytes) {
  return qa::ToUtf8(platform::DecodeCodePage(bytes, platform::SystemCodePage()));
}

std::string Flag(qa::LongBool value) {
  return std::string(value ? "true" : "false") + " (" + std::to_string(value) + ")";
}

int RunInfo(const TOptions& options) {
  const auto plugin = LoadPlugin(options);
  const qa::TQAPluginDeclareInfo& info = DeclarationOf(*plugin);
  std::cout << "Plug-in:        " << plugin->Path() << '\n'
            << "Name:           " << qa::ToUtf8(qa::ReadText16(plugin->GetDeclareName(), 4096)) << '\n'
            << "Description:    " << Utf8OfDescription(info.Description) << '\n'
            << "Keywords:       " << Utf8OfDescription(info.Keywords) << '\n'
            << "StructVersion:  " << info.StructVersion << '\n'
            << "Version:        " << info.Version << '\n'
            << "SourceLang:     " << info.SourceLang << '\n'
            << "TargetLang:     " << info.TargetLang << '\n'
            << "AllowsUnicode:  " << Flag(info.AllowsUnicode) << '\n'
            << "AllowsAnsi:     " << Flag(info.AllowsAnsi) << '\n'
            << "Config file:    " << (options.Config ? *options.Config : "(none handed over)") << '\n'
            << "Functions:\n";
  for (const qa::TPluginFunction& f : plugin->Functions())
    std::cout << "  " << f.Number << "  " << Utf8OfSystem(f.Name) << '\n';
  return kNoResults;
}

std::int32_t ResolveFunction(const qa::TPluginLibrary& plugin, const std::string& wanted) {
  const std::vector<qa::TPluginFunction> functions = plugin.Functions();
  const bool numeric = !wanted.empty() && wanted.size() <= 9 &&
                       wanted.find_first_not_of("0123456789") == std::string::npos;
  const std::int32_t number = numeric ? static_cast<std::int32_t>(std::stol(wanted)) : 0;
  for (const qa::TPluginFunction& f : functions)
    if (numeric ? f.Number == number : Utf8OfSystem(f.Name) == wanted) return f.Number;
  std::string known;
  for (const qa::TPluginFunction& f : functions)
    known += (known.empty() ? "" : ", ") + std::to_string(f.Number) + " " + Utf8OfSystem(f.Name);
  throw qa::PluginError(plugin.Path() + ": the plug-in has no function '" + wanted + "' (it has: " +
                        (known.empty() ? "none" : known) + ")");
}

int RunCheck(const TOptions& options) {
  TProgressLine progress;
  qa::TSegments segments;
  for (const std::string& file : options.Files) {
    const std::size_t before = segments.size();
    qa::TSegments read = qa::ReadInputFile(file, options.InputFormat, [&](std::size_t count) {
      progress.Show("zorvik-qa: " + std::to_string(before + count) + " segments read");
    });
    for (qa::TSegment& s : read) segments.push_back(std::move(s));
  }

  const auto plugin = LoadPlugin(options);
  const qa::TTextForms forms = qa::TextFormsOf(DeclarationOf(*plugin));
  if (!forms.Unicode && !forms.Ansi)
    throw qa::PluginError(plugin->Path() + ": the plug-in accepts neither Unicode nor ANSI text");
  const std::int32_t function = ResolveFunction(*plugin, options.Function);

  const std::size_t total = segments.size();
  const qa::TCheckOutcome outcome = qa::RunCheck(*plugin, function, segments, forms, [&](std::size_t sent) {
    if (total >= 1000) progress.Show("zorvik-qa: " + std::to_string(sent) + " of " + std::to_string(total) + " segments handed over");
  });
  progress.Clear();
  qa::WriteResults(std::cout, options.Format, outcome.Results);
  std::cout.flush();
  if (outcome.Error) {
    std::cerr << "zorvik-qa: " << plugin->Path() << ": " << *outcome.Error << '\n';
    return kError;
  }
  return outcome.Results.empty() ? kNoResults : kResults;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h" ||
                    std::string(argv[1]) == "help")) {
    std::cout << kUsage;
    return kNoResults;
  }
  try {
    const TOptions options = ParseArguments(argc, argv);
    return options.Command == "info" ? RunInfo(options) : RunCheck(options);
  } catch (const UsageError& e) {
    std::cerr << "zorvik-qa: " << e.Message << " (zorvik-qa --help shows the usage)\n";
  } catch (const qa::InputError& e) {
    std::cerr << "zorvik-qa: " << e.Describe() << '\n';
  } catch (const std::exception& e) {
    std::cerr << "zorvik-qa: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "zorvik-qa: unexpected error\n";
  }
  return kError;
}
