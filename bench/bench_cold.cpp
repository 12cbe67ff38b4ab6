// Whole cold processes side by side: `zorvik-qa check --batch` over the project's corpus (the
// Dutch PO catalogues of tests/data/corpus) against nuspell_list, a small program on libnuspell's
// API that lists the unknown words of the same target texts. Each process starts from nothing:
// it loads its dictionary, checks, writes its list and exits. The two take turns, ZV_BENCH_REPEATS
// times each (11 unless told), first on every core this process may use and then pinned to two of
// them; the medians and their ratio are printed, with each side's peak resident memory.

#include "BenchCatalogue.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Every translated target of the corpus (the first plural form), one a line.
QByteArray CorpusTargets(const QString& aFolder) {
  QByteArray all;
  const QDir dir(aFolder);
  for (const QString& name : dir.entryList({QStringLiteral("*.po")}, QDir::Files, QDir::Name))
    for (const TPair& pair : ReadFirstForms(dir.filePath(name))) {
      QString line = pair.target;
      line.replace(u'\n', u' ').replace(u'\t', u' ');
      all += line.toUtf8() + '\n';
    }
  return all;
}

struct TProcessRun {
  double Seconds = 0;
  long PeakRssKb = 0;
  int Status = -1;
};

// Runs the program to its end with its output thrown away, on aCores when given.
TProcessRun RunProcess(const std::vector<std::string>& aArgs, const cpu_set_t* aCores) {
  std::vector<char*> argv;
  for (const std::string& a : aArgs) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  TProcessRun run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (aCores) ::sched_setaffinity(0, sizeof *aCores, aCores);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (pid < 0) return run;
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.PeakRssKb = usage.ru_maxrss;
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TProcessRun Median(std::vector<TProcessRun> aRuns) {
  std::sort(aRuns.begin(), aRuns.end(),
            [](const TProcessRun& a, const TProcessRun& b) { return a.Seconds < b.Seconds; });
  return aRuns[aRuns.size() / 2];
}

void Compare(const char* aTitle, const std::vector<std::string>& aHost, const std::vector<std::string>& aNuspell,
             const cpu_set_t* aCores, int aRepeats) {
  std::vector<TProcessRun> hosts, nuspells;
  for (int i = 0; i < aRepeats; ++i) {
    hosts.push_back(RunProcess(aHost, aCores));
    nuspells.push_back(RunProcess(aNuspell, aCores));
  }
  const TProcessRun host = Median(hosts), nuspell = Median(nuspells);
  std::printf("%s, the median of %d runs each\n", aTitle, aRepeats);
  std::printf("  zorvik-qa check --batch: %6.3f s  peak %6ld KiB  exit %d\n", host.Seconds, host.PeakRssKb,
              host.Status);
  std::printf("  nuspell_list:            %6.3f s  peak %6ld KiB  exit %d\n", nuspell.Seconds, nuspell.PeakRssKb,
              nuspell.Status);
  std::printf("  zorvik-qa / nuspell:     %6.2f\n", host.Seconds / nuspell.Seconds);
}

}  // namespace

int main() {
  const char* const repeatsText = std::getenv("ZV_BENCH_REPEATS");
  const int repeats = std::max(1, repeatsText ? std::atoi(repeatsText) : 11);
  // The host runs with settings of its own, never the user's.
  QTemporaryDir home;
  if (!home.isValid()) return 1;
  const std::string homePath = home.path().toStdString();
  ::setenv("HOME", homePath.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (homePath + "/config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (homePath + "/data").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (homePath + "/cache").c_str(), 1);

  const QString corpus = QStringLiteral(ZV_SOURCE_DIR "/tests/data/corpus");
  const QString texts = home.filePath(QStringLiteral("targets.txt"));
  QFile out(texts);
  const QByteArray targets = CorpusTargets(corpus);
  if (!out.open(QIODevice::WriteOnly) || out.write(targets) != targets.size()) return 1;
  out.close();

  const std::vector<std::string> host{ZV_HOST_FILE, "check", "--batch", "--quiet", corpus.toStdString()};
  const std::vector<std::string> nuspell{ZV_NUSPELL_LIST_FILE, ZV_PLUGIN_DIR "/nl_NL.aff", texts.toStdString()};

  cpu_set_t all;
  CPU_ZERO(&all);
  if (::sched_getaffinity(0, sizeof all, &all) != 0) return 1;
  cpu_set_t two;
  CPU_ZERO(&two);
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &two);
      ++taken;
    }
  std::printf("corpus %s: %lld target lines\n", qPrintable(corpus), static_cast<long long>(targets.count('\n')));
  Compare(("on " + std::to_string(CPU_COUNT(&all)) + " cores").c_str(), host, nuspell, nullptr, repeats);
  Compare("pinned to 2 cores", host, nuspell, &two, repeats);
  return 0;
}
