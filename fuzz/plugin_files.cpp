// The plug-in's file readers on arbitrary bytes: the settings record, the word-list file, the
// version block, and a whole file as the version reader sees it (ELF headers, section table, block).
#include "plugin/URunSettings.h"
#include "ui/about/UVersionInfo.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// One in-memory file, rewritten for every input.
const QString& ScratchFile(int& aFd) {
  static int fd = memfd_create("zv-fuzz", 0);
  static const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
  aFd = fd;
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(aData), qsizetype(aSize));

  TWorkingMode mode = wmAccept;
  TZVSpellerOptions options = kDefaultSpellerOptions;
  DecodeRunSettings(bytes, mode, options);
  if (mode != wmAccept && mode != wmDiscard) __builtin_trap();

  TUnknownWordList list;
  DecodeWordList(bytes, list);
  for (int i = 0; i < list.Count(); ++i)
    if (list.GetUnknownWord(i)->Text().isEmpty()) __builtin_trap();

  if (const auto resource = TVersionResource::Parse(bytes)) {
    TVersionStrings strings;
    ReadVersionStrings(*resource, strings);
  }

  int fd = -1;
  const QString& path = ScratchFile(fd);
  if (fd >= 0 && ftruncate(fd, 0) == 0 && pwrite(fd, aData, aSize, 0) == ssize_t(aSize)) {
    TVersionStrings strings;
    TFixedFileInfo info{};
    GetFileVersionStrings(path, strings);
    GetFileFixedInfo(path, info);
  }
  return 0;
}
