// Fuzzes the special-words reader: the input is written to a file and loaded in both modes; the
// list must come out sorted, every entry non-empty, and Find must only return entries that are
// prefixes of the searched text.

#include "lang/USegment.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

const QString& FilePath() {
  static const QString path = QDir::tempPath() + QStringLiteral("/fuzz_zvsw_reader_%1.zvsw").arg(getpid());
  return path;
}

void Check(const TVtLSpecialWordList& list, const QString& probe) {
  for (int i = 0; i < list.Count(); ++i) {
    if (list[i].FText.isEmpty()) Fail("empty entry");
    if (i > 0 && TVtLSpecialWordComparer::CompareText(list[i - 1].FText, list[i].FText) > 0) Fail("not sorted");
    int index = -1;
    if (!list.BinarySearch(list[i].FText, index) || list[index].FText != list[i].FText) Fail("exact search");
  }
  for (qsizetype from = 0; from < probe.size(); from += 7) {
    const QStringView text = QStringView(probe).sliced(from);
    int pos = -1;
    if (list.Find(text, pos)) {
      if (pos < 0 || pos >= list.Count()) Fail("Find index out of range");
      qsizetype end = text.indexOf(QChar(0));
      if (end < 0) end = text.size();
      if (!text.first(end).startsWith(list[pos].FText)) Fail("Find result is no prefix");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  {
    QFile file(FilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(bytes);
  }
  const QString probe = QString::fromUtf8(bytes);
  try {
    TVtLSpecialWordList list(FilePath());
    Check(list, probe);
    list.LoadFromFile(FilePath(), true);
    Check(list, probe);
  } catch (const EVtLFileError&) {
  }
  const auto entry = ParseSpecialWordLine(probe);
  if (entry && entry->FText.isEmpty()) Fail("entry without text");
  return 0;
}
