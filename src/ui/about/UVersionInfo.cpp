#include "ui/about/UVersionInfo.h"

#include "platform/Platform.h"

#include <QFile>
#include <cstring>

namespace {

constexpr char kMagic[] = "ZVVRSRC1";
constexpr qsizetype kMagicSize = 8;
constexpr char kSectionName[] = ".zv_version";
// Far beyond any real version block; a larger section is not a version block of ours.
constexpr quint64 kMaxBlockSize = 1 << 20;

// Little-endian reads that fail instead of running past the end.
class TReader {
public:
  explicit TReader(QByteArrayView aBytes) : FBytes(aBytes) {}
  bool Has(quint64 aOffset, quint64 aSize) const {
    return aOffset <= quint64(FBytes.size()) && aSize <= quint64(FBytes.size()) - aOffset;
  }
  quint64 Get(quint64 aOffset, int aWidth) const {
    quint64 v = 0;
    for (int i = aWidth - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(FBytes[qsizetype(aOffset) + i]);
    return v;
  }
  QByteArrayView Slice(quint64 aOffset, quint64 aSize) const {
    return FBytes.sliced(qsizetype(aOffset), qsizetype(aSize));
  }

private:
  QByteArrayView FBytes;
};

std::optional<QByteArray> ReadAt(QFile& aFile, quint64 aOffset, quint64 aSize) {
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
  const std::optional<QByteArray> header = ReadAt(file, 0, 64);
  if (!header || !header->startsWith("\x7f" "ELF") || (*header)[5] != 1) return std::nullopt;
  const bool is64 = (*header)[4] == 2;
  if (!is64 && (*header)[4] != 1) return std::nullopt;
  const TReader h(*header);
  const quint64 shoff = is64 ? h.Get(40, 8) : h.Get(32, 4);
  const quint64 shentsize = h.Get(is64 ? 58 : 46, 2);
  const quint64 shnum = h.Get(is64 ? 60 : 48, 2);
  const quint64 shstrndx = h.Get(is64 ? 62 : 50, 2);
  if (shentsize < (is64 ? 64u : 40u) || shnum == 0 || shstrndx >= shnum) return std::nullopt;
  const std::optional<QByteArray> table = ReadAt(file, shoff, shentsize * shnum);
  if (!table) return std::nullopt;
  const TReader t(*table);
  struct Section { quint64 name, type, offset, size; };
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
  constexpr quint64 kNoBits = 8;
  for (quint64 i = 0; i < shnum; ++i) {
    const Section s = section(i);
    if (s.name >= quint64(names->size()) || s.type == kNoBits) continue;
    if (s.name + quint64(wanted) >= quint64(names->size())) continue;
    if (std::memcmp(names->constData() + s.name, aSection, size_t(wanted)) != 0 ||
        names->at(qsizetype(s.name) + wanted) != '\0')
      continue;
    if (s.size > kMaxBlockSize) return std::nullopt;
    return ReadAt(file, s.offset, s.size);
  }
  return std::nullopt;
}

QString Hex4(uint aValue) { return QString::number(aValue, 16).rightJustified(4, u'0').toUpper(); }

QString PathKey(const QString& aPath) { return aPath.toLower(); }

QString TranslationPath(const TVersionResource& aResource) {
  const std::optional<QByteArray> translation = aResource.Query(QStringLiteral("\\VarFileInfo\\Translation"));
  if (!translation || translation->size() < 4) return QStringLiteral("\\StringFileInfo\\0C0A04E4\\");
  const TReader r(*translation);
  const auto language = static_cast<uint>(r.Get(0, 2));
  const auto codePage = static_cast<uint>(r.Get(2, 2));
  return QStringLiteral("\\StringFileInfo\\") + Hex4(language) + Hex4(codePage) + u'\\';
}

struct TCachedVersion {
  TVersionStrings strings;
  bool valid = false;
};

TCachedVersion& ModuleVersion() {
  static TCachedVersion cache;
  return cache;
}

}  // namespace

std::optional<TVersionResource> TVersionResource::Parse(QByteArrayView aBlock) {
  const TReader r(aBlock);
  if (!r.Has(0, kMagicSize) || r.Slice(0, kMagicSize) != QByteArrayView(kMagic, kMagicSize)) return std::nullopt;
  TVersionResource resource;
  quint64 at = kMagicSize;
  while (true) {
    if (!r.Has(at, 2)) return std::nullopt;
    const quint64 keyLength = r.Get(at, 2);
    at += 2;
    if (keyLength == 0) return resource;
    if (!r.Has(at, keyLength + 4)) return std::nullopt;
    const QString key = QString::fromUtf8(r.Slice(at, keyLength));
    at += keyLength;
    const quint64 valueLength = r.Get(at, 4);
    at += 4;
    if (!r.Has(at, valueLength)) return std::nullopt;
    resource.FValues.insert(PathKey(key), r.Slice(at, valueLength).toByteArray());
    at += valueLength;
  }
}

std::optional<TVersionResource> TVersionResource::FromFile(const QString& aFileName) {
  try {
    const std::optional<QByteArray> block = ReadElfSection(aFileName, kSectionName);
    return block ? Parse(*block) : std::nullopt;
  } catch (...) {
    return std::nullopt;
  }
}

QByteArray TVersionResource::Build(const QList<QPair<QString, QByteArray>>& aEntries) {
  QByteArray block(kMagic, kMagicSize);
  auto put = [&block](quint64 aValue, int aWidth) {
    for (int i = 0; i < aWidth; ++i) block.append(static_cast<char>((aValue >> (8 * i)) & 0xFF));
  };
  for (const auto& [path, value] : aEntries) {
    const QByteArray key = path.toUtf8();
    put(quint64(key.size()), 2);
    block += key;
    put(quint64(value.size()), 4);
    block += value;
  }
  put(0, 2);
  return block;
}

std::optional<QByteArray> TVersionResource::Query(const QString& aPath) const {
  const auto it = FValues.constFind(PathKey(aPath));
  if (it == FValues.cend()) return std::nullopt;
  return *it;
}

QString ShortVersion(const QString& aVersion) {
  const qsizetype first = aVersion.indexOf(u'.');
  const qsizetype second = first < 0 ? -1 : aVersion.indexOf(u'.', first + 1);
  return second < 0 ? aVersion : aVersion.left(second);
}

void ReadVersionStrings(const TVersionResource& aResource, TVersionStrings& aStrings) {
  const QString table = TranslationPath(aResource);
  const struct {
    const char* key;
    QString TVersionStrings::*field;
  } keys[] = {
      {"CompanyName", &TVersionStrings::CompanyName},       {"FileDescription", &TVersionStrings::FileDescription},
      {"FileVersion", &TVersionStrings::FileVersion},       {"InternalName", &TVersionStrings::InternalName},
      {"LegalCopyright", &TVersionStrings::LegalCopyright}, {"OriginalFileName", &TVersionStrings::OriginalFilename},
      {"ProductName", &TVersionStrings::ProductName},       {"ProductVersion", &TVersionStrings::ProductVersion},
      {"Comments", &TVersionStrings::Comments},
  };
  for (const auto& k : keys) {
    const std::optional<QByteArray> value = aResource.Query(table + QLatin1String(k.key));
    if (value) aStrings.*k.field = QString::fromUtf8(*value);
  }
  if (!aStrings.FileVersion.isEmpty()) aStrings.FileShortVersion = ShortVersion(aStrings.FileVersion);
}

bool GetFileVersionStrings(const QString& aFileName, TVersionStrings& aStrings) {
  aStrings.Clear();
  const std::optional<TVersionResource> resource = TVersionResource::FromFile(aFileName);
  if (!resource) return false;
  ReadVersionStrings(*resource, aStrings);
  return true;
}

bool GetFileFixedInfo(const QString& aFileName, TFixedFileInfo& aInfo) {
  const std::optional<TVersionResource> resource = TVersionResource::FromFile(aFileName);
  if (!resource) return false;
  const std::optional<QByteArray> fixed = resource->Query(QStringLiteral("\\"));
  if (!fixed || fixed->size() != qsizetype(sizeof(TFixedFileInfo))) return false;
  std::memcpy(&aInfo, fixed->constData(), sizeof(TFixedFileInfo));  // little-endian, as the platform
  return true;
}

const TVersionStrings* GetModuleVersionStrings() {
  TCachedVersion& cache = ModuleVersion();
  if (!cache.valid) {
    cache.strings.Clear();
    cache.valid = GetFileVersionStrings(platform::ModuleFileName(), cache.strings);
  }
  return cache.valid ? &cache.strings : nullptr;
}
