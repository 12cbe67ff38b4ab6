// The whole batch check through the plug-in's exports over about a million words of real Dutch
// segments (the translations of the PO corpus, repeated), against the bare Hunspell baseline:
// the same targets split at white space and punctuation, each piece looked up directly. The run's
// time includes loading the dictionary; the baseline's does not. Both are also measured over the
// corpus once, where the speller's memo of dictionary answers helps least.
// Prints words per second of both, their ratio and the peak memory of the process.

#include "PluginLibrary.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr long kTargetWords = 1'000'000;

struct TCorpus {
  QStringList Sources;
  QStringList Targets;
  long Words = 0;  // white-space separated words of the targets
};

// The text of one quoted PO line, unescaped.
QString Unquote(const QByteArray& aLine) {
  const int first = aLine.indexOf('"'), last = aLine.lastIndexOf('"');
  if (first < 0 || last <= first) return {};
  QByteArray out;
  for (int i = first + 1; i < last; ++i) {
    char c = aLine[i];
    if (c == '\\' && i + 1 < last) {
      c = aLine[++i];
      c = c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    out += c;
  }
  return QString::fromUtf8(out);
}

// Every translated message of every PO file of the corpus, with its English source.
TCorpus ReadCorpus() {
  TCorpus corpus;
  const QDir dir(QStringLiteral(ZV_SOURCE_DIR "/tests/data/corpus"));
  for (const QString& name : dir.entryList({QStringLiteral("*.po")}, QDir::Files, QDir::Name)) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    QString source, target, *current = nullptr;
    const auto flush = [&] {
      if (!source.isEmpty() && !target.isEmpty()) {
        corpus.Sources << source;
        corpus.Targets << target;
      }
      source.clear();
      target.clear();
      current = nullptr;
    };
    while (!file.atEnd()) {
      const QByteArray line = file.readLine().trimmed();
      if (line.startsWith("msgid ")) {
        flush();
        current = &source;
      } else if (line.startsWith("msgid_plural")) {
        current = nullptr;
      } else if (line.startsWith("msgstr")) {
        current = target.isEmpty() ? &target : nullptr;  // the first plural form only
      } else if (!line.startsWith('"')) {
        current = current == &target ? nullptr : current;
        continue;
      }
      if (current) *current += Unquote(line);
    }
    flush();
  }
  return corpus;
}

const TCorpus& OnePass() {
  static const TCorpus once = [] {
    TCorpus c = ReadCorpus();
    for (const QString& t : c.Targets) c.Words += t.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size();
    return c;
  }();
  return once;
}

// The corpus repeated until it holds about kTargetWords words.
const TCorpus& Segments() {
  static const TCorpus corpus = [] {
    const TCorpus& once = OnePass();
    TCorpus all;
    while (once.Words > 0 && all.Words < kTargetWords) {
      all.Sources += once.Sources;
      all.Targets += once.Targets;
      all.Words += once.Words;
    }
    return all;
  }();
  return corpus;
}

// Argument 0: the million words; 1: the corpus once (every word new to the speller's memo).
const TCorpus& CorpusFor(const benchmark::State& aState) { return aState.range(0) == 0 ? Segments() : OnePass(); }

// The plug-in as the QA host loads it, with the host's own loader; it stays loaded.
const qa::TPluginLibrary* LoadPlugin() {
  try {
    return new qa::TPluginLibrary(ZV_PLUGIN_FILE);
  } catch (const qa::PluginError&) {
    return nullptr;
  }
}

struct THunspellApi {
  void* (*Create)(const char*, const char*) = nullptr;
  void (*Destroy)(void*) = nullptr;
  int (*Spell)(void*, const char*) = nullptr;
};

THunspellApi LoadHunspell() {
  THunspellApi api;
  void* const handle = ::dlopen(ZV_PLUGIN_DIR "/libhunspell.so", RTLD_NOW | RTLD_LOCAL);
  if (!handle) return api;
  api.Create = reinterpret_cast<decltype(api.Create)>(::dlsym(handle, "Hunspell_create"));
  api.Destroy = reinterpret_cast<decltype(api.Destroy)>(::dlsym(handle, "Hunspell_destroy"));
  api.Spell = reinterpret_cast<decltype(api.Spell)>(::dlsym(handle, "Hunspell_spell"));
  return api;
}

double gPluginWordsPerSecond = 0;
double gBaselineWordsPerSecond = 0;
double gPluginOnceWordsPerSecond = 0;
double gBaselineOnceWordsPerSecond = 0;
long gPeakAfterPluginKb = 0;

long PeakKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_WholeBatchRunThroughExports(benchmark::State& state) {
  ::setenv("ZORVIK_SPELLER_NONINTERACTIVE", "1", 1);
  static const qa::TPluginLibrary* const plugin = LoadPlugin();
  if (!plugin) {
    state.SkipWithError("the plug-in could not be loaded");
    return;
  }
  const TCorpus& corpus = CorpusFor(state);
  long results = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    plugin->ProcessBegin(1, nullptr);
    for (qsizetype i = 0; i < corpus.Targets.size(); ++i) {
      qa::TQASegmentInfo info{};
      info.WSource = reinterpret_cast<const char16_t*>(corpus.Sources[i].utf16());
      info.WTarget = reinterpret_cast<const char16_t*>(corpus.Targets[i].utf16());
      info.SegId = reinterpret_cast<void*>(i + 1);
      plugin->ProcessSegment(1, info);
    }
    results = 0;
    for (qa::TQAPluginResult* r = plugin->GetFirstResult(1); r; r = plugin->GetNextResult(1)) ++results;
    plugin->ProcessEnd(1);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double rate = static_cast<double>(corpus.Words) * state.iterations() / seconds;
  (state.range(0) == 0 ? gPluginWordsPerSecond : gPluginOnceWordsPerSecond) = rate;
  if (state.range(0) == 0) gPeakAfterPluginKb = PeakKb();
  state.counters["words"] = static_cast<double>(corpus.Words);
  state.counters["results"] = static_cast<double>(results);
  state.counters["words/s"] = rate;
}

void BM_DirectHunspellBaseline(benchmark::State& state) {
  static const THunspellApi api = LoadHunspell();
  if (!api.Create || !api.Spell) {
    state.SkipWithError("libhunspell could not be loaded");
    return;
  }
  void* const dict = api.Create(ZV_PLUGIN_DIR "/nl_NL.aff", ZV_PLUGIN_DIR "/nl_NL.dic");
  const TCorpus& corpus = CorpusFor(state);
  long pieces = 0, unknown = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pieces = unknown = 0;
    for (const QString& target : corpus.Targets) {
      qsizetype i = 0;
      const qsizetype n = target.size();
      while (i < n) {
        while (i < n && (target[i].isSpace() || target[i].isPunct())) ++i;
        const qsizetype begin = i;
        while (i < n && !(target[i].isSpace() || target[i].isPunct())) ++i;
        if (i > begin) {
          ++pieces;
          if (!api.Spell(dict, target.mid(begin, i - begin).toUtf8().constData())) ++unknown;
        }
      }
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (api.Destroy) api.Destroy(dict);
  const double rate = static_cast<double>(corpus.Words) * state.iterations() / seconds;
  (state.range(0) == 0 ? gBaselineWordsPerSecond : gBaselineOnceWordsPerSecond) = rate;
  state.counters["pieces"] = static_cast<double>(pieces);
  state.counters["unknown"] = static_cast<double>(unknown);
  state.counters["words/s"] = rate;
}

// The plug-in is loaded once: the one-pass run goes first, while the speller's memo of dictionary
// answers starts empty in every run anyway (one speller per run).
BENCHMARK(BM_WholeBatchRunThroughExports)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirectHunspellBaseline)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\ncorpus: %zd segments, %ld words\n", static_cast<ssize_t>(Segments().Targets.size()), Segments().Words);
  std::printf("whole batch run through the exports: %.0f words/s\n", gPluginWordsPerSecond);
  std::printf("direct Hunspell baseline:            %.0f words/s\n", gBaselineWordsPerSecond);
  if (gBaselineWordsPerSecond > 0)
    std::printf("ratio run / baseline:                %.2f\n", gPluginWordsPerSecond / gBaselineWordsPerSecond);
  std::printf("the corpus once (%ld words): run %.0f words/s, baseline %.0f words/s, ratio %.2f\n", OnePass().Words,
              gPluginOnceWordsPerSecond, gBaselineOnceWordsPerSecond,
              gBaselineOnceWordsPerSecond > 0 ? gPluginOnceWordsPerSecond / gBaselineOnceWordsPerSecond : 0.0);
  std::printf("peak memory after the run:           %ld KiB (process peak at the end %ld KiB)\n", gPeakAfterPluginKb,
              PeakKb());
  return 0;
}
