// The review dialog at the size of a large project: 20,000 and 100,000 distinct unknown words, each
// operation on the words timed once on a dialog shown offscreen: every move in either direction
// (all words, the whole selection, a scattered selection), the working-mode switch with the words
// split between the lists, the re-check with every word on the right and OK in both modes.
// Prints the milliseconds of each; setting the stage is not timed.

#include "model/UZVSpellerClasses.h"
#include "ui/review/USpellerConfirmDialog.h"
#include "ui/review/UWordListView.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QListWidget>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <unordered_set>

namespace {

// Reports every white-space separated word of a segment.
class TAllUnknownSpeller : public IZVSpeller {
public:
  bool Enabled() override { return true; }
  int Check(const TSegmentData& aSegment, TZVSpellerOptions, int& aTotalWords, const TProc& aProc) override {
    const QStringList words = aSegment.Target().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& w : words) aProc(w);
    aTotalWords = static_cast<int>(words.size());
    return aTotalWords;
  }
  int GetSuggestions(const QString&, TStringArray& aSuggestions) override {
    aSuggestions.clear();
    return 0;
  }
  void ReloadSpecialWords() override {}
};

// One segment per distinct word; every seventh word occurs a second time, so that the counts tie
// mostly but not always. Some words are capitalised, some carry Dutch accents.
struct TBenchRun {
  TSegmentDataList Segments;
  TUnknownWordList Confirmed;
  TUnknownWordList Discarded;
  IZVSpellerPtr Speller = std::make_shared<TAllUnknownSpeller>();

  explicit TBenchRun(int aWords) {
    std::mt19937 rng(20261221);
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzéëïöü");
    std::uniform_int_distribution<int> length(4, 12), letter(0, int(letters.size()) - 1), odds(0, 9);
    std::unordered_set<QString> keys;
    intptr_t id = 1;
    while (int(keys.size()) < aWords) {
      QString w;
      const int n = length(rng);
      for (int i = 0; i < n; ++i) w += letters[letter(rng)];
      if (odds(rng) == 0) w[0] = w[0].toUpper();
      if (!keys.insert(TUnknownWord::KeyOf(w)).second) continue;
      const int times = keys.size() % 7 == 0 ? 2 : 1;
      for (int t = 0; t < times; ++t)
        Segments.push_back(std::make_unique<TSegmentData>(reinterpret_cast<void*>(id++), QString(), w));
    }
  }
};

// A dialog after its first check, shown, with its words and commands up to date.
struct TStage {
  TBenchRun Run;
  TSpellerConfirmDialog Dialog;

  TStage(int aWords, TWorkingMode aMode) : Run(aWords) {
    TSpellerConfirmDialog::TOptions options;
    options.WorkingMode = aMode;
    Dialog.Initialize(options, Run.Segments, Run.Confirmed, Run.Discarded, Run.Speller);
    Dialog.RunCheck(false);
    Dialog.show();
    QApplication::processEvents();
    Update();
  }
  void Update() {
    QApplication::processEvents();
    Dialog.MainActionListUpdate();
  }
  void Trigger(TReviewAction aAction) {
    Update();
    Dialog.Action(aAction)->trigger();
  }
  // Selects every other row of the left list, or all of it.
  void SelectLeft(bool aScattered) {
    TWordListView* const view = Dialog.WordListView();
    QItemSelection selection;
    const int rows = view->model()->rowCount();
    for (int r = 0; r < rows; r += aScattered ? 2 : rows)
      selection.select(view->model()->index(r, 0), view->model()->index(aScattered ? r : rows - 1, 0));
    view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  void SelectRight(bool aScattered) {
    QListWidget* const list = Dialog.ExcludedListBox();
    QItemSelection selection;
    const int rows = list->count();
    for (int r = 0; r < rows; r += aScattered ? 2 : rows)
      selection.select(list->model()->index(r, 0), list->model()->index(aScattered ? r : rows - 1, 0));
    list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  }
  // Half of the words on the right: every other row of the left list.
  void SplitHalf() {
    SelectLeft(true);
    Trigger(ActionDiscardSelection);
    Update();
  }
};

// Times aStep once on a fresh stage that aPrepare set up.
void TimeOnStage(benchmark::State& state, TWorkingMode aMode, const std::function<void(TStage&)>& aPrepare,
                 const std::function<void(TStage&)>& aStep) {
  for (auto _ : state) {
    state.PauseTiming();
    auto stage = std::make_unique<TStage>(static_cast<int>(state.range(0)), aMode);
    aPrepare(*stage);
    state.ResumeTiming();
    aStep(*stage);
    QApplication::processEvents();  // the repaint that follows the step
    state.PauseTiming();
    state.counters["left"] = stage->Dialog.UnknownWords().Count();
    state.counters["right"] = stage->Dialog.ExcludedListBox()->count();
    stage.reset();
    state.ResumeTiming();
  }
}

const auto kNothing = [](TStage&) {};

void BM_DiscardAll(benchmark::State& state) {
  TimeOnStage(state, wmDiscard, kNothing, [](TStage& s) { s.Trigger(ActionDiscardAll); });
}
void BM_AcceptAll(benchmark::State& state) {
  TimeOnStage(
      state, wmDiscard, [](TStage& s) { s.Trigger(ActionDiscardAll); }, [](TStage& s) { s.Trigger(ActionAcceptAll); });
}
void BM_DiscardSelectionAll(benchmark::State& state) {
  TimeOnStage(
      state, wmDiscard, [](TStage& s) { s.SelectLeft(false); }, [](TStage& s) { s.Trigger(ActionDiscardSelection); });
}
void BM_DiscardSelectionScattered(benchmark::State& state) {
  TimeOnStage(
      state, wmDiscard, [](TStage& s) { s.SelectLeft(true); }, [](TStage& s) { s.Trigger(ActionDiscardSelection); });
}
void BM_AcceptSelectionScattered(benchmark::State& state) {
  TimeOnStage(
      state, wmDiscard,
      [](TStage& s) {
        s.Trigger(ActionDiscardAll);
        s.Update();
        s.SelectRight(true);
      },
      [](TStage& s) { s.Trigger(ActionAcceptSelection); });
}
void BM_ModeSwitchHalfOnTheRight(benchmark::State& state) {
  TimeOnStage(
      state, wmDiscard, [](TStage& s) { s.SplitHalf(); }, [](TStage& s) { s.Dialog.SetWorkingMode(wmAccept); });
}
void BM_RecheckAllOnTheRight(benchmark::State& state) {
  TimeOnStage(
      state, wmDiscard, [](TStage& s) { s.Trigger(ActionDiscardAll); }, [](TStage& s) { s.Dialog.RunCheck(true); });
}
void BM_OkDiscardModeHalfOnTheRight(benchmark::State& state) {
  TimeOnStage(
      state, wmDiscard, [](TStage& s) { s.SplitHalf(); }, [](TStage& s) { s.Dialog.StoreResults(); });
}
void BM_OkAcceptModeHalfOnTheRight(benchmark::State& state) {
  TimeOnStage(
      state, wmAccept, [](TStage& s) { s.SplitHalf(); }, [](TStage& s) { s.Dialog.StoreResults(); });
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgName("words")->Arg(20000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_DiscardAll)->Apply(Sizes);
BENCHMARK(BM_AcceptAll)->Apply(Sizes);
BENCHMARK(BM_DiscardSelectionAll)->Apply(Sizes);
BENCHMARK(BM_DiscardSelectionScattered)->Apply(Sizes);
BENCHMARK(BM_AcceptSelectionScattered)->Apply(Sizes);
BENCHMARK(BM_ModeSwitchHalfOnTheRight)->Apply(Sizes);
BENCHMARK(BM_RecheckAllOnTheRight)->Apply(Sizes);
BENCHMARK(BM_OkDiscardModeHalfOnTheRight)->Apply(Sizes);
BENCHMARK(BM_OkAcceptModeHalfOnTheRight)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
