// The review dialog's word list painted offscreen with 100,000 unknown words, page by page from
// the top to the end (time per page), and the suggestion lookups behind the tip: Hunspell's time
// per word over the distinct unknown words of real catalogues (median and worst), and what a
// hover costs the window's thread when the lookups run in the background.
#include "platform/Platform.h"
#include "lang/UHunSpell.h"
#include "speller/USpellerSpanish.h"
#include "ui/review/USpellerConfirmDialog.h"
#include "ui/review/USuggestionTip.h"
#include "ui/review/UUnknownWordsModel.h"
#include "ui/review/UWordListView.h"

#include "BenchCatalogue.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

QString CorpusFile(const char* aName) {
  return QStringLiteral(ZV_SOURCE_DIR "/tests/data/corpus/") + QLatin1String(aName);
}

// 100,000 words, each with one to three instances whose target is a real segment with the word in
// its middle: the long help texts of a program's catalogue, or the short messages of an app.
struct TBigList {
  std::vector<std::unique_ptr<TSegmentData>> segments;
  std::vector<std::unique_ptr<TUnknownWord>> words;
  TUnknownWordSortedList list{[] { return TSortOrder{}; }};

  TBigList(int aCount, const QString& aCatalogue) {
    std::vector<TPair> pairs = ReadCatalogue(aCatalogue);
    if (pairs.empty()) pairs.push_back({QString(), QStringLiteral("een zin zonder meer")});
    for (int i = 0; i < aCount; ++i) {
      const QString& text = pairs[static_cast<size_t>(i) % pairs.size()].target;
      const QString word = QStringLiteral("woordq%1").arg(i, 0, 36);
      const qsizetype middle = text.indexOf(u' ', text.size() / 2);
      const QString target = middle < 0 ? text + u' ' + word : text.left(middle + 1) + word + text.mid(middle);
      segments.push_back(std::make_unique<TSegmentData>(nullptr, QString(), target));
      auto unknown = std::make_unique<TUnknownWord>(word);
      for (int k = 0; k <= i % 3; ++k) unknown->Add(segments.back().get());
      list.Add(unknown.get());
      words.push_back(std::move(unknown));
    }
  }
};

void BM_PaintPage(benchmark::State& state) {
  static TBigList longSegments(100000, CorpusFile("coreutils.nl.po"));
  static TBigList shortSegments(100000, QStringLiteral(ZV_SOURCE_DIR "/examples/routewijzer.nl.po"));
  TBigList& big = state.range(0) ? longSegments : shortSegments;
  TUnknownWordsModel model(big.list);
  model.Refresh();
  TWordListView view(&model);
  view.SetSortKey(LsCount);
  view.resize(900, 600);
  view.show();
  view.setFocus();
  view.setCurrentIndex(model.index(0, 0));
  view.SetShownInstance(1, true);
  QApplication::processEvents();

  QScrollBar* const bar = view.verticalScrollBar();
  long long pages = 0;
  for (auto _ : state) {
    // One page down (back to the top after the end), then the page drawn as the screen would.
    bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
    view.viewport()->repaint();
    ++pages;
  }
  state.counters["rows/page"] = view.VisibleRowCount();
  state.counters["pages"] = static_cast<double>(pages);
}

// The distinct words of the catalogues' targets that the speller reports.
QStringList UnknownWordsOf(TSpellerSpanish& aSpeller, const QStringList& aFiles) {
  QSet<QString> seen;
  QStringList words;
  aSpeller.ReloadSpecialWords();
  for (const QString& file : aFiles)
    for (const TPair& p : ReadCatalogue(file)) {
      int total = 0;
      aSpeller.Check(p.source, p.target, kDefaultSpellerOptions, total, [&](const QString& aWord) {
        if (!seen.contains(aWord)) {
          seen.insert(aWord);
          words << aWord;
        }
      });
    }
  return words;
}

void PrintSuggestionTimes(const char* aLabel, const QStringList& aFiles) {
  TSpellerSpanish speller;
  if (!speller.Dict().Load()) {
    std::printf("%s: no dictionary\n", aLabel);
    return;
  }
  const QStringList words = UnknownWordsOf(speller, aFiles);
  std::vector<double> times;
  QString worstWord;
  double worst = -1;
  for (const QString& word : words) {
    QStringList suggestions;
    QElapsedTimer clock;
    clock.start();
    speller.GetSuggestions(word, suggestions);
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (ms > worst) {
      worst = ms;
      worstWord = word;
    }
    times.push_back(ms);
  }
  if (times.empty()) {
    std::printf("%s: no unknown words\n", aLabel);
    return;
  }
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  const auto over = std::count_if(sorted.begin(), sorted.end(), [](double t) { return t > 150.0; });
  std::printf(
      "suggest, %s: %zu distinct unknown words, median %.1f ms, 90th %.1f ms, worst %.1f ms (\"%s\"), %lld over 150 ms\n",
      aLabel, sorted.size(), sorted[sorted.size() / 2], sorted[sorted.size() * 9 / 10], sorted.back(),
      worstWord.toUtf8().constData(), static_cast<long long>(over));
}

// What a hover costs the window's thread with the lookups in the background: the time of the
// lookup call itself, worst of all words (the answer arrives later).
void PrintHoverCost(const QStringList& aFiles) {
  auto speller = std::make_shared<TSpellerSpanish>();
  if (!speller->Dict().Load()) return;
  const QStringList words = UnknownWordsOf(*speller, aFiles);
  TSuggestionSource source;
  source.SetSpeller(speller);
  double worst = 0;
  for (const QString& word : words) {
    QElapsedTimer clock;
    clock.start();
    source.Lookup(word);
    worst = std::max(worst, static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  std::printf("hover on the window's thread (%s): worst %.3f ms over %lld words\n",
              source.InBackground() ? "background lookups" : "lookups in place", worst,
              static_cast<long long>(words.size()));
}

}  // namespace

BENCHMARK(BM_PaintPage)->ArgName("long_segments")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
  QTemporaryDir home;
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "TMPDIR"})
    setenv(name, QFile::encodeName(home.path()).constData(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  platform::SetModuleFileNameForTesting(QStringLiteral(ZV_PLUGIN_FILE));
  QApplication app(argc, argv);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const QStringList example = {QStringLiteral(ZV_SOURCE_DIR "/examples/routewijzer.nl.po")};
  const QStringList catalogues = {CorpusFile("wget.nl.po"), CorpusFile("grep.nl.po"), CorpusFile("make.nl.po")};
  PrintSuggestionTimes("example project", example);
  PrintSuggestionTimes("wget, grep and make catalogues", catalogues);
  PrintHoverCost(catalogues);
  return 0;
}
