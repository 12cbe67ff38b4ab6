// The whole batch run through the plug-in's exports over the project's corpus (the Dutch PO
// catalogues of tests/data/corpus), against a plain loop that asks Hunspell directly about every
// piece of every target between white space and punctuation — each in this one process, one
// after the other. The corpus is run once (every word new to the plug-in's memo) and eight times.
//
// Both sides are timed as a whole process would be: the plug-in from ProcessBegin to ProcessEnd
// (its speller, dictionary and memo serve the later runs of the process, as they do for a host
// that checks again: only the first run opens the dictionary); the plain loop from creating its dictionary to
// destroying it. The loop's time without its dictionary is printed too. For each run the peak resident memory and the
// most threads seen in the process are sampled while it runs. Each side runs five times, taking turns (ZV_BENCH_REPEATS
// sets another count), and the median runs are compared.
//
// Before all of that, the corpus runs eight times through the exports of the freshly loaded
// plug-in: the first run opens the dictionary, the later ones find what the first left behind.
//
// --scale also runs the plug-in alone over about 100,000 and 1,000,000 segments and prints the
// cost per segment and the peak memory against the UTF-16 size of the segment texts; and then
// both sides over every word of the dictionary in three forms, a check that is all first lookups.

#include "BenchCatalogue.h"
#include "PluginLibrary.h"
#include "platform/RunEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sched.h>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct TCorpus {
  QStringList Sources;
  QStringList Targets;
};

// Every translated message of every PO file of the corpus, with its English source.
TCorpus ReadCorpus() {
  TCorpus corpus;
  const QDir dir(QStringLiteral(ZV_SOURCE_DIR "/tests/data/corpus"));
  for (const QString& name : dir.entryList({QStringLiteral("*.po")}, QDir::Files, QDir::Name))
    for (const TPair& pair : ReadFirstForms(dir.filePath(name))) {
      corpus.Sources << pair.source;
      corpus.Targets << pair.target;
    }
  return corpus;
}

// The plug-in as the QA host loads it, with the host's own loader; it stays loaded.
const qa::TPluginLibrary* LoadPlugin() {
  try {
    return new qa::TPluginLibrary(ZV_PLUGIN_FILE);
  } catch (const qa::EPluginError&) {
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


// The corpus repeated aCopies times.
TCorpus Repeated(const TCorpus& aOnce, int aCopies) {
  TCorpus all;
  for (int i = 0; i < aCopies; ++i) {
    all.Sources += aOnce.Sources;
    all.Targets += aOnce.Targets;
  }
  return all;
}

qint64 Utf16Bytes(const TCorpus& aCorpus) {
  qint64 units = 0;
  for (const QString& s : aCorpus.Sources) units += s.size();
  for (const QString& t : aCorpus.Targets) units += t.size();
  return units * 2;
}

// A field of /proc/self/status in KiB or as a count; 0 when missing.
long StatusField(const char* aName) {
  std::ifstream status("/proc/self/status");
  const size_t length = std::strlen(aName);
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, length, aName) == 0 && line.size() > length && line[length] == ':')
      return std::strtol(line.c_str() + length + 1, nullptr, 10);
  return 0;
}

// Samples the resident memory and the thread count every millisecond while it lives; its own
// thread is not counted.
class TSampler {
public:
  TSampler()
      : FThread([this] {
          while (!FStop.load()) {
            Sample();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  ~TSampler() { Stop(); }
  void Stop() {
    if (!FThread.joinable()) return;
    FStop = true;
    FThread.join();
    Sample();
  }
  long PeakRssKb() const { return FPeakRss.load(); }
  long PeakThreads() const { return FPeakThreads.load() - 1; }

private:
  void Sample() {
    const long rss = StatusField("VmRSS"), threads = StatusField("Threads");
    if (rss > FPeakRss.load()) FPeakRss = rss;
    if (threads > FPeakThreads.load()) FPeakThreads = threads;
  }
  std::atomic<bool> FStop{false};
  std::atomic<long> FPeakRss{0};
  std::atomic<long> FPeakThreads{0};
  std::thread FThread;
};

struct TRun {
  double Seconds = 0;
  double LoopSeconds = 0;  // the plain loop without its dictionary
  long Count = 0;          // results, or unknown pieces
  long PeakRssKb = 0;
  long Threads = 0;
  double Phases[4] = {};  // the plug-in: seconds from the start to the end of ProcessBegin, the
                          // segments, the first result, the last result
};

double Since(std::chrono::steady_clock::time_point aStart) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - aStart).count();
}

TRun RunPlugin(const qa::TPluginLibrary& aPlugin, const TCorpus& aCorpus) {
  TRun run;
  TSampler sampler;
  const auto start = std::chrono::steady_clock::now();
  aPlugin.ProcessBegin(1, nullptr);
  run.Phases[0] = Since(start);
  for (qsizetype i = 0; i < aCorpus.Targets.size(); ++i) {
    qa::TQASegmentInfo info{};
    info.WSource = reinterpret_cast<const char16_t*>(aCorpus.Sources[i].utf16());
    info.WTarget = reinterpret_cast<const char16_t*>(aCorpus.Targets[i].utf16());
    info.SegId = reinterpret_cast<void*>(i + 1);
    aPlugin.ProcessSegment(1, info);
  }
  run.Phases[1] = Since(start);
  qa::TQAPluginResult* r = aPlugin.GetFirstResult(1);
  run.Phases[2] = Since(start);
  for (; r; r = aPlugin.GetNextResult(1)) ++run.Count;
  run.Phases[3] = Since(start);
  aPlugin.ProcessEnd(1);
  run.Seconds = Since(start);
  sampler.Stop();
  run.PeakRssKb = sampler.PeakRssKb();
  run.Threads = sampler.PeakThreads();
  return run;
}

bool IsBreak(QChar c) { return c.isSpace() || c.isPunct(); }

TRun RunDirectHunspell(const THunspellApi& aApi, const TCorpus& aCorpus) {
  TRun run;
  TSampler sampler;
  const auto start = std::chrono::steady_clock::now();
  void* const dict = aApi.Create(ZV_PLUGIN_DIR "/nl_NL.aff", ZV_PLUGIN_DIR "/nl_NL.dic");
  const auto loopStart = std::chrono::steady_clock::now();
  for (const QString& target : aCorpus.Targets) {
    const qsizetype n = target.size();
    for (qsizetype i = 0; i < n;) {
      while (i < n && IsBreak(target[i])) ++i;
      const qsizetype begin = i;
      while (i < n && !IsBreak(target[i])) ++i;
      if (i > begin && !aApi.Spell(dict, target.mid(begin, i - begin).toUtf8().constData())) ++run.Count;
    }
  }
  run.LoopSeconds = Since(loopStart);
  aApi.Destroy(dict);
  run.Seconds = Since(start);
  sampler.Stop();
  run.PeakRssKb = sampler.PeakRssKb();
  run.Threads = sampler.PeakThreads();
  return run;
}

// The run of the median time among aRuns.
TRun Median(std::vector<TRun> aRuns) {
  std::sort(aRuns.begin(), aRuns.end(), [](const TRun& a, const TRun& b) { return a.Seconds < b.Seconds; });
  return aRuns[aRuns.size() / 2];
}

// Each side aRepeats times, the two taking turns, so that a noisy moment of the machine touches
// both; the medians are compared.
void Compare(const qa::TPluginLibrary& aPlugin, const THunspellApi& aApi, const TCorpus& aOnce, int aCopies,
             int aRepeats) {
  const TCorpus corpus = Repeated(aOnce, aCopies);
  std::vector<TRun> plugins, directs;
  for (int i = 0; i < aRepeats; ++i) {
    plugins.push_back(RunPlugin(aPlugin, corpus));
    directs.push_back(RunDirectHunspell(aApi, corpus));
  }
  const TRun plugin = Median(plugins);
  const TRun direct = Median(directs);
  std::printf("corpus x%d (%lld segments), the median of %d runs each\n", aCopies,
              static_cast<long long>(corpus.Targets.size()), aRepeats);
  std::printf("  plug-in through the exports: %7.3f s  %ld results  peak %ld KiB  %ld threads\n", plugin.Seconds,
              plugin.Count, plugin.PeakRssKb, plugin.Threads);
  std::printf(
      "    ProcessBegin %.3f s, segments %.3f s, check to the first result %.3f s, results %.3f s, "
      "ProcessEnd %.3f s\n",
      plugin.Phases[0], plugin.Phases[1] - plugin.Phases[0], plugin.Phases[2] - plugin.Phases[1],
      plugin.Phases[3] - plugin.Phases[2], plugin.Seconds - plugin.Phases[3]);
  std::printf(
      "  direct Hunspell loop:        %7.3f s  (%.3f s without its dictionary)  %ld unknown  peak %ld KiB  %ld threads\n",
      direct.Seconds, direct.LoopSeconds, direct.Count, direct.PeakRssKb, direct.Threads);
  std::printf("  ratio loop / plug-in:        %7.2f  (%.2f against the loop without its dictionary)\n",
              direct.Seconds / plugin.Seconds, direct.LoopSeconds / plugin.Seconds);
}

// The corpus eight times in a row, the first run being the first of the process; prints the first
// run and the median of the seven later ones.
void LaterRuns(const qa::TPluginLibrary& aPlugin, const TCorpus& aOnce) {
  const TRun first = RunPlugin(aPlugin, aOnce);
  std::vector<TRun> later;
  for (int i = 0; i < 7; ++i) later.push_back(RunPlugin(aPlugin, aOnce));
  const TRun median = Median(later);
  std::printf(
      "the corpus 8 times in one process: run 1 %.4f s (%ld results, peak %ld KiB), runs 2-8 median %.4f s "
      "(%ld results, peak %ld KiB), later / first %.3f\n",
      first.Seconds, first.Count, first.PeakRssKb, median.Seconds, median.Count, median.PeakRssKb,
      median.Seconds / first.Seconds);
  std::printf(
      "    later run: ProcessBegin %.4f s, segments %.4f s, check to the first result %.4f s, results %.4f s, "
      "ProcessEnd %.4f s\n",
      median.Phases[0], median.Phases[1] - median.Phases[0], median.Phases[2] - median.Phases[1],
      median.Phases[3] - median.Phases[2], median.Seconds - median.Phases[3]);
}

// Segments of ten dictionary words each, every word of the dictionary (without its affix flags)
// as it stands, capitalised and in capitals, in the dictionary's order: a project whose check is
// all first lookups.
TCorpus DictionaryWords() {
  TCorpus corpus;
  QFile file(QStringLiteral(ZV_PLUGIN_DIR "/nl_NL.dic"));
  if (!file.open(QIODevice::ReadOnly)) return corpus;
  file.readLine();  // the word count
  QStringList words;
  while (!file.atEnd()) {
    const QByteArray line = file.readLine().trimmed();
    const qsizetype slash = line.indexOf('/');
    const QString word = QString::fromUtf8(slash < 0 ? line : line.left(slash));
    words << word << word.left(1).toUpper() + word.mid(1) << word.toUpper();
    if (words.size() >= 10) {
      corpus.Sources << QString();
      corpus.Targets << words.join(u' ');
      words.clear();
    }
  }
  return corpus;
}

void Scale(const qa::TPluginLibrary& aPlugin, const TCorpus& aOnce) {
  const long long once = aOnce.Targets.size();
  double perSegment100k = 0;
  for (const long long segments : {100'000LL, 1'000'000LL}) {
    const int copies = static_cast<int>((segments + once - 1) / once);
    const TCorpus corpus = Repeated(aOnce, copies);
    const long before = StatusField("VmRSS");
    const TRun run = RunPlugin(aPlugin, corpus);
    const double perSegment = run.Seconds / static_cast<double>(corpus.Targets.size());
    if (perSegment100k == 0) perSegment100k = perSegment;
    std::printf(
        "plug-in over %lld segments: %.3f s, %.2f us per segment (%.2f of the 100k figure), "
        "peak %ld KiB, %ld KiB above the %ld KiB before the run; texts %lld KiB in UTF-16; %ld threads\n",
        static_cast<long long>(corpus.Targets.size()), run.Seconds, perSegment * 1e6, perSegment / perSegment100k,
        run.PeakRssKb, run.PeakRssKb - before, before, static_cast<long long>(Utf16Bytes(corpus) / 1024), run.Threads);
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv(runenv::kNonInteractive, "1", 1);
  const bool scale = argc > 1 && std::strcmp(argv[1], "--scale") == 0;
  // --profile: the plug-in alone over the corpus eight times, five runs, for a profiler to watch.
  const bool profile = argc > 1 && std::strcmp(argv[1], "--profile") == 0;
  // ZV_BENCH_REPEATS: how many runs each side makes (5 unless told).
  const char* const repeatsText = std::getenv("ZV_BENCH_REPEATS");
  const int repeats = std::max(1, repeatsText ? std::atoi(repeatsText) : 5);
  const qa::TPluginLibrary* const loaded = LoadPlugin();
  const THunspellApi api = LoadHunspell();
  if (!loaded || !api.Create || !api.Spell || !api.Destroy) {
    std::fprintf(stderr, "the plug-in or libhunspell could not be loaded\n");
    return 1;
  }
  const qa::TPluginLibrary& plugin = *loaded;
  const TCorpus once = ReadCorpus();
  cpu_set_t cores;
  CPU_ZERO(&cores);
  const int usable = ::sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 0;
  std::printf("corpus once: %lld segments; this process may run on %d cores\n",
              static_cast<long long>(once.Targets.size()), usable);
  LaterRuns(plugin, once);
  if (profile) {
    const TCorpus corpus = Repeated(once, 8);
    for (int i = 0; i < 5; ++i) std::printf("plug-in x8: %.3f s\n", RunPlugin(plugin, corpus).Seconds);
    return 0;
  }
  Compare(plugin, api, once, 1, repeats);
  Compare(plugin, api, once, 8, repeats);
  if (scale) {
    Scale(plugin, once);
    // A check bound by first lookups, against the same loop.
    const TCorpus words = DictionaryWords();
    const TRun plugin1 = RunPlugin(plugin, words);
    const TRun direct1 = RunDirectHunspell(api, words);
    std::printf(
        "every dictionary word in three forms (%lld segments): plug-in %.3f s (check %.3f s), loop %.3f s "
        "(%.3f s without its dictionary), ratio %.2f; %ld threads\n",
        static_cast<long long>(words.Targets.size()), plugin1.Seconds, plugin1.Phases[2] - plugin1.Phases[1],
        direct1.Seconds, direct1.LoopSeconds, direct1.Seconds / plugin1.Seconds, plugin1.Threads);
  }
  std::printf("peak memory of the process: %ld KiB\n", StatusField("VmHWM"));
  return 0;
}
