// The version block of a file on ELF systems: the section ".zv_version" that the build links in.
#include "ui/about/UVersionInfo.h"
#include "ui/about/UVersionInfoReader.h"
#include "platform/Log.h"

#include <QFile>
#include <cstring>

namespace {

constexpr char kSectionName[] = ".zv_version";
// Far beyond any real version block; a larger section is not a version block of ours.
constexpr quint64 kMaxBlockSize = 1 << 20;

using versioninfo::TReader;

std::optional<QByteArray> ReadAt(QFile& aFile, quint64 aOffset, quint64 aSize) {
  // Subtracting instead of adding the two keeps a huge offset or size from wrapping around to a
  // sum that passes.
  if (aOffset > quint64(aFile.size()) || aSize > quint64(aFile.size()) - aOffset) return std::nullopt;
  if (!aFile.seek(qint64(aOffset))) return std::nullopt;
  QByteArray bytes = aFile.read(qint64(aSize));
  if (quint64(bytes.size()) != aSize) return std::nullopt;
  return bytes;
}

// The content of the named section of a little-endian ELF file (32- or 64-bit).
std::optional<QByteArray> ReadElfSection(const QString& aFileName, const char* aSection) {
  QFile file(aFileName);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // 64 bytes is the length of the 64-bit header; a shorter file is refused even if it is a 32-bit
  // one.
  const std::optional<QByteArray> header = ReadAt(file, 0, 64);
  if (!header || !header->startsWith("\177ELF") || (*header)[5] != 1) return std::nullopt;
  const bool is64 = (*header)[4] == 2;
  if (!is64 && (*header)[4] != 1) return std::nullopt;
  const TReader h(*header);
  const quint64 shoff = is64 ? h.Get(40, 8) : h.Get(32, 4);
  const quint64 shentsize = h.Get(is64 ? 58 : 46, 2);
  const quint64 shnum = h.Get(is64 ? 60 : 48, 2);
  const quint64 shstrndx = h.Get(is64 ? 62 : 50, 2);
  // Entries of at least the standard size keep the fields read by section() inside the table, and
  // the index check does the same for the entry of the names section.
  if (shentsize < (is64 ? 64u : 40u) || shnum == 0 || shstrndx >= shnum) return std::nullopt;
  // Both factors come from 16-bit fields, so the product cannot overflow.
  const std::optional<QByteArray> table = ReadAt(file, shoff, shentsize * shnum);
  if (!table) return std::nullopt;
  const TReader t(*table);
  struct Section {
    quint64 name, type, offset, size;
  };
  auto section = [&](quint64 i) {
    const quint64 at = i * shentsize;
    return is64 ? Section{t.Get(at, 4), t.Get(at + 4, 4), t.Get(at + 24, 8), t.Get(at + 32, 8)}
                : Section{t.Get(at, 4), t.Get(at + 4, 4), t.Get(at + 16, 4), t.Get(at + 20, 4)};
  };
  const Section strings = section(shstrndx);
  if (strings.size > kMaxBlockSize * 16) return std::nullopt;
  const std::optional<QByteArray> names = ReadAt(file, strings.offset, strings.size);
  if (!names) return std::nullopt;
  const qsizetype wanted = qsizetype(std::strlen(aSection));
  // A section of this type occupies no bytes in the file, so its offset and size give nothing to
  // read.
  constexpr quint64 kNoBits = 8;
  for (quint64 i = 0; i < shnum; ++i) {
    const Section s = section(i);
    if (s.name >= quint64(names->size()) || s.type == kNoBits) continue;
    // Room is needed for the name and its terminator: with 11 characters and 20 bytes of names, a
    // start at 8 fits and one at 9 is skipped.
    if (s.name + quint64(wanted) >= quint64(names->size())) continue;
    // The terminator check keeps a longer name that merely begins with aSection from matching.
    if (std::memcmp(names->constData() + s.name, aSection, size_t(wanted)) != 0 ||
        names->at(qsizetype(s.name) + wanted) != '\0')
      continue;
    // The first section of that name decides; when it is too large, the search ends without a
    // result.
    if (s.size > kMaxBlockSize) return std::nullopt;
    return ReadAt(file, s.offset, s.size);
  }
  return std::nullopt;
}

}  // namespace

std::optional<TVersionResource> TVersionResource::FromFile(const QString& aFileName) {
  // Exceptions end here as nil, so callers have one kind of failure to handle.
  try {
    const std::optional<QByteArray> block = ReadElfSection(aFileName, kSectionName);
    return block ? Parse(*block) : std::nullopt;
  } catch (...) {
    qCDebug(platform::lcSpeller) << "Version not read from" << aFileName << ":" << platform::CaughtReason();
    return std::nullopt;
  }
}
