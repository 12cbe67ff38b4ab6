// Peak memory of the host's input readers against the size of their input: each case writes a
// large file, reads it in a child process and prints the child's peak resident size, so that one
// case does not inflate the next.
//
//   bench_host_readers [MEGABYTES]   (default 100)

#include "InputReaders.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct TCase {
  const char* Name;
  const char* Extension;
  // Writes about `bytes` bytes of input.
  std::function<void(std::ofstream&, std::size_t)> Write;
};

// Only the units count towards `bytes`, so the file exceeds it by head, tail and less than one
// unit: 25 bytes of a 10-byte unit writes three units.
void Repeat(std::ofstream& out, std::size_t bytes, const std::string& head, const std::string& unit,
            const std::string& tail) {
  out << head;
  for (std::size_t n = 0; n < bytes; n += unit.size()) out << unit;
  out << tail;
}

const TCase kCases[] = {
    {"po, one long msgstr line", ".po",
     [](std::ofstream& o, std::size_t b) { Repeat(o, b, "msgid \"a\"\nmsgstr \"", "een woord ", "\"\n"); }},
    {"po, many short entries", ".po",
     [](std::ofstream& o, std::size_t b) {
       Repeat(o, b, "", "msgid \"Open the file\"\nmsgstr \"Open het bestand\"\n\n", "");
     }},
    {"xliff, many short units", ".xlf",
     [](std::ofstream& o, std::size_t b) {
       Repeat(o, b, "<xliff version=\"1.2\"><file><body>\n",
              "<trans-unit id=\"u\"><source>Open the file</source><target>Open het bestand</target></trans-unit>\n",
              "</body></file></xliff>\n");
     }},
    {"xliff, one long target", ".xlf",
     [](std::ofstream& o, std::size_t b) {
       Repeat(o, b, "<xliff version=\"1.2\"><file><body><trans-unit id=\"u\"><source>a</source><target>", "een woord ",
              "</target></trans-unit></body></file></xliff>\n");
     }},
    {"tsv, many lines", ".tsv",
     [](std::ofstream& o, std::size_t b) { Repeat(o, b, "", "Open the file\tOpen het bestand\n", ""); }},
};

long PeakKiB() {
  // Linux gives ru_maxrss in KiB, and as a high-water mark it never falls while the process lives.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
  const std::string dir = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  std::printf("%-28s %10s %10s %8s\n", "input", "MB", "peak MB", "ratio");
  for (const TCase& c : kCases) {
    // Cases with the same extension share this path, so each must finish with the file before the
    // next one writes it.
    const std::string path = dir + "/bench_host_readers" + c.Extension;
    {
      // The inner scope closes the stream, so everything is on file before the size is taken and
      // the child reads it.
      std::ofstream out(path, std::ios::binary);
      c.Write(out, megabytes << 20);
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const double inputMB = static_cast<double>(in.tellg()) / (1 << 20);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return 1;
    const pid_t child = fork();
    if (child == 0) {
      close(pipeFds[0]);
      const long before = PeakKiB();
      std::size_t segments = 0;
      try {
        segments = qa::ReadInputFile(path, std::nullopt).size();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", c.Name, e.what());
      }
      // The segments are already freed here, but the high-water mark still includes them.
      const long peak = PeakKiB() - before;
      const std::string report = std::to_string(peak) + " " + std::to_string(segments);
      if (write(pipeFds[1], report.c_str(), report.size()) < 0) _exit(1);
      // _exit leaves the stdio buffer copied by fork unflushed; a normal exit could print the
      // parent's pending rows again.
      _exit(0);
    }
    // With the parent's own write end open, read would never see end of file if the child died
    // without reporting.
    close(pipeFds[1]);
    char buffer[64] = {};
    // One byte is held back so that the zeroed buffer stays terminated for strtod.
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer - 1);
    close(pipeFds[0]);
    waitpid(child, nullptr, 0);
    std::remove(path.c_str());
    // A child that ended without a report gives 0 here, and its case gets no row.
    if (n <= 0) continue;
    // strtod stops at the space, so "204800 12" yields 204800 KiB, or 200 MB; the segment count is
    // not used.
    const double peakMB = std::strtod(buffer, nullptr) / 1024;
    std::printf("%-28s %10.0f %10.0f %8.1f\n", c.Name, inputMB, peakMB, peakMB / inputMB);
  }
  return 0;
}
