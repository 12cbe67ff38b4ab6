// The speller check over real Dutch segments (the PO catalogues of the test corpus, repeated to
// about a million words), against a baseline that splits the same targets at white space and
// punctuation and asks Hunspell about every piece; and the cost of reloading the special words.
#include "lang/UHunSpell.h"
#include "lang/UHunSpellLib.h"
#include "platform/Platform.h"
#include "speller/UAddendumFiles.h"
#include "speller/USpellerSpanish.h"

#include "BenchCatalogue.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

qsizetype CountWords(const QString& aText) {
  qsizetype n = 0;
  bool inWord = false;
  for (const QChar c : aText) {
    const bool space = c.isSpace();
    if (!space && !inWord) ++n;
    inWord = !space;
  }
  return n;
}

struct TCorpus {
  std::vector<TPair> segments;
  qsizetype words = 0;
};

// aRepeated: the catalogues repeated to about a million words, as a large project repeats its
// vocabulary; otherwise each segment once.
const TCorpus& Corpus(bool aRepeated) {
  static const TCorpus distinct = [] {
    TCorpus c;
    const QDir dir(QStringLiteral(ZV_SOURCE_DIR "/tests/data/corpus"));
    for (const QString& name : dir.entryList({QStringLiteral("*.po")}, QDir::Files, QDir::Name))
      for (auto& p : ReadCatalogue(dir.filePath(name))) {
        c.words += CountWords(p.target);
        c.segments.push_back(std::move(p));
      }
    std::printf("corpus once: %zu segments, %lld words\n", c.segments.size(), static_cast<long long>(c.words));
    return c;
  }();
  static const TCorpus repeated = [] {
    TCorpus c;
    if (distinct.words == 0) return c;
    while (c.words < 1000000) {
      c.segments.insert(c.segments.end(), distinct.segments.begin(), distinct.segments.end());
      c.words += distinct.words;
    }
    std::printf("corpus repeated: %zu segments, %lld words\n", c.segments.size(), static_cast<long long>(c.words));
    return c;
  }();
  return aRepeated ? repeated : distinct;
}

// The check's options without the similar-source skip, so that both sides see every segment.
const TZVSpellerOptions kOptions{CZvsoExcludeWordsWithNumbers, CZvsoExcludeMixedCase};

// words/s by benchmark name, for the ratios printed at the end.
std::map<std::string, double> gRates;

void BM_SpellerCheck(benchmark::State& state) {
  const TCorpus& corpus = Corpus(state.range(0) != 0);
  long long unknown = 0;
  for (auto _ : state) {
    // A fresh speller per run, as the plug-in makes one per run. Opening the dictionary is left
    // out, as for the baseline.
    state.PauseTiming();
    auto speller = std::make_unique<TSpellerSpanish>();
    speller->Dict().Load();
    state.ResumeTiming();
    speller->ReloadSpecialWords();
    int total = 0;
    for (const auto& p : corpus.segments)
      unknown += speller->Check(p.source, p.target, kOptions, total, [](const QString&) {});
    state.PauseTiming();
    speller.reset();
    state.ResumeTiming();
  }
  state.counters["words/s"] =
      benchmark::Counter(static_cast<double>(corpus.words) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["unknown"] = static_cast<double>(unknown) / state.iterations();
}

bool IsBreak(QChar c) { return c.isSpace() || c.isPunct() || c.isSymbol(); }

void BM_BaselineSpell(benchmark::State& state) {
  const TCorpus& corpus = Corpus(state.range(0) != 0);
  if (!LoadHunspellLibrary(platform::ModuleDir() + QLatin1String(kHunspellLibraryName))) {
    state.SkipWithError("no Hunspell library");
    return;
  }
  const auto& lib = HunspellEntryPoints();
  const QByteArray aff = QFile::encodeName(platform::ModuleDir() + QStringLiteral("nl_NL.aff"));
  const QByteArray dic = QFile::encodeName(platform::ModuleDir() + QStringLiteral("nl_NL.dic"));
  hunspelllib::Hunhandle* handle = lib.hunspell_initialize(aff.constData(), dic.constData());
  long long unknown = 0;
  for (auto _ : state) {
    for (const auto& p : corpus.segments) {
      const QString& t = p.target;
      qsizetype start = 0;
      for (qsizetype i = 0; i <= t.size(); ++i) {
        if (i < t.size() && !IsBreak(t[i])) continue;
        if (i > start && lib.hunspell_spell(handle, QStringView(t).sliced(start, i - start).toUtf8().constData()) == 0)
          ++unknown;
        start = i + 1;
      }
    }
  }
  lib.hunspell_uninitialize(handle);
  state.counters["words/s"] =
      benchmark::Counter(static_cast<double>(corpus.words) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["unknown"] = static_cast<double>(unknown) / state.iterations();
}

// An addendum folder with one active addendum of aWords generated words.
struct TAddendumFolder {
  QTemporaryDir dir;
  std::unique_ptr<TVtAddendumFilesList> list;
  explicit TAddendumFolder(int aWords) {
    platform::WriteSetting(QStringLiteral("AddendumsDir"), dir.path());
    list = std::make_unique<TVtAddendumFilesList>(QStringLiteral("ZorvikQASpellerH_nl_NL."));
    TVtAddendumFile* a = list->AddAddendum(QStringLiteral("Bench"));
    for (int i = 0; i < aWords; ++i) a->Add(QStringLiteral("Woordx%1").arg(i * 7919 % 1000003));
    list->SaveToDisk();
  }
};

void BM_ReloadSpecialWords(benchmark::State& state) {
  const int words = static_cast<int>(state.range(0));
  TAddendumFolder folder(words);
  TSpellerSpanish speller(words ? folder.list.get() : nullptr);
  for (auto _ : state) speller.ReloadSpecialWords();
  state.SetLabel(QFile::exists(speller.SpecialWordsFile()) ? "with nl_NL.zvsw" : "no nl_NL.zvsw shipped");
}

class TRateReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const auto it = r.counters.find("words/s");
      if (it == r.counters.end()) continue;
      gRates[r.benchmark_name()] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

BENCHMARK(BM_SpellerCheck)->ArgName("repeated")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BaselineSpell)->ArgName("repeated")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReloadSpecialWords)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // Never the user's own settings: the addendum folder setting goes to a private store.
  QTemporaryDir home;
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "TMPDIR"})
    setenv(name, QFile::encodeName(home.path()).constData(), 1);
  platform::SetModuleFileNameForTesting(QStringLiteral(ZV_PLUGIN_FILE));

  benchmark::Initialize(&argc, argv);
  TRateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const char* variant : {"repeated:1", "repeated:0"}) {
    const double check = gRates[std::string("BM_SpellerCheck/") + variant + "/iterations:3"];
    const double baseline = gRates[std::string("BM_BaselineSpell/") + variant + "/iterations:1"];
    if (check > 0 && baseline > 0)
      std::printf("%s: check %.0f words/s, baseline %.0f words/s, check/baseline %.2fx\n",
                  variant[9] == '1' ? "corpus repeated to 1M words" : "corpus once", check, baseline, check / baseline);
  }
  return 0;
}
