// Word-list speed at the size of a large project: 200,000 distinct unknown words inserted in random
// order and in key order, then looked up. Prints the time per insertion and per lookup.
#include "model/UZVSpellerClasses.h"

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <random>
#include <unordered_set>

namespace {

constexpr int kWords = 200000;

// Distinct word-like texts of 3 to 14 letters, some capitalised, some with Dutch accents.
const std::vector<QString>& RandomWords() {
  static const std::vector<QString> words = [] {
    std::mt19937 rng(20261220);
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzéëïöü");
    std::uniform_int_distribution<int> length(3, 14), letter(0, int(letters.size()) - 1), odds(0, 9);
    std::unordered_set<QString> seen;
    std::vector<QString> out;
    out.reserve(kWords);
    while (int(out.size()) < kWords) {
      QString w;
      const int n = length(rng);
      for (int i = 0; i < n; ++i) w += letters[letter(rng)];
      if (odds(rng) == 0) w[0] = w[0].toUpper();
      // Distinct keys, so that every insertion makes a new entry.
      if (seen.insert(TUnknownWord::KeyOf(w)).second) out.push_back(w);
    }
    return out;
  }();
  return words;
}

// The same words in the list's own key order.
const std::vector<QString>& OrderedWords() {
  static const std::vector<QString> words = [] {
    TUnknownWordList list;
    for (const QString& w : RandomWords()) list.Add(w, nullptr);
    std::vector<QString> out;
    out.reserve(size_t(list.Count()));
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.GetUnknownWord(i)->Text());
    return out;
  }();
  return words;
}

void Insert(benchmark::State& state, const std::vector<QString>& words) {
  for (auto _ : state) {
    TUnknownWordList list;
    for (const QString& w : words) list.Add(w, nullptr);
    benchmark::DoNotOptimize(list.Count());
    state.PauseTiming();
    if (list.Count() != kWords) state.SkipWithError("words were lost");
    state.ResumeTiming();
  }
  state.counters["per_insert"] = benchmark::Counter(
      double(words.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_InsertRandomOrder(benchmark::State& state) { Insert(state, RandomWords()); }
void BM_InsertKeyOrder(benchmark::State& state) { Insert(state, OrderedWords()); }

void BM_Lookup(benchmark::State& state) {
  TUnknownWordList list;
  for (const QString& w : RandomWords()) list.Add(w, nullptr);
  std::vector<QString> keys;
  keys.reserve(RandomWords().size());
  for (const QString& w : RandomWords()) keys.push_back(TUnknownWord::KeyOf(w));
  std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
  for (auto _ : state) {
    int found = 0;
    for (const QString& k : keys) {
      int index = 0;
      found += list.Find(k, index);
    }
    if (found != kWords) state.SkipWithError("a word was not found");
    benchmark::DoNotOptimize(found);
  }
  state.counters["per_lookup"] = benchmark::Counter(
      double(keys.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_InsertRandomOrder)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertKeyOrder)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Lookup)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("LANG", "nl_NL.UTF-8", 0);  // the Dutch collation of the users
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
