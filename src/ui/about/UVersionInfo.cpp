/*
 * Turns a version block into values looked up by path, and lays such a block out from entries.
 * FromFile delivers a file's block already parsed; GetFileVersionStrings and GetFileFixedInfo then
 * take what they need through Query, where a missing entry is nil. The plug-in's own strings live
 * in one function-local cache, which counts as valid only after a successful read.
 */
#include "ui/about/UVersionInfo.h"
#include "ui/about/UVersionInfoReader.h"

#include "platform/Platform.h"

#include <QFile>
#include <cstring>

namespace {

constexpr char kMagic[] = "ZVVRSRC1";
constexpr qsizetype kMagicSize = 8;
using versioninfo::TReader;

QString Hex4(uint aValue) { return QString::number(aValue, 16).rightJustified(4, u'0').toUpper(); }

QString PathKey(const QString& aPath) { return aPath.toLower(); }

// Only the first translation counts: two 16-bit numbers, language then code page, each written as
// four hex digits. The bytes 09 04 E4 04 give \StringFileInfo\040904E4\.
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

// After the magic, each entry is a 2-byte key length, the UTF-8 key, a 4-byte value length and the
// value; a key length of 0 ends the block. Without that end mark the result is nil, so a truncated
// block never yields part of its entries. When a path occurs twice, the later value replaces the
// earlier.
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
    // The extra 4 covers the value length behind the key, because Get does no range check of its
    // own.
    if (!r.Has(at, keyLength + 4)) return std::nullopt;
    const QString key = QString::fromUtf8(r.Slice(at, keyLength));
    at += keyLength;
    const quint64 valueLength = r.Get(at, 4);
    at += 4;
    if (!r.Has(at, valueLength)) return std::nullopt;
    // The copy lets the resource outlive the bytes that aBlock views.
    resource.FValues.insert(PathKey(key), r.Slice(at, valueLength).toByteArray());
    at += valueLength;
  }
}

// No path may be empty, since its zero length would read as the end mark. An empty list gives 10
// bytes: the magic and the end mark.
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

// An entry with a zero-length value comes back as an empty array, which is distinct from the nil
// of an absent path.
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
      {"CompanyName", &TVersionStrings::CompanyName},
      {"FileDescription", &TVersionStrings::FileDescription},
      {"FileVersion", &TVersionStrings::FileVersion},
      {"InternalName", &TVersionStrings::InternalName},
      {"LegalCopyright", &TVersionStrings::LegalCopyright},
      {"OriginalFileName", &TVersionStrings::OriginalFilename},
      {"ProductName", &TVersionStrings::ProductName},
      {"ProductVersion", &TVersionStrings::ProductVersion},
      {"Comments", &TVersionStrings::Comments},
  };
  // A string the block lacks leaves its field as it was, so the caller clears aStrings beforehand.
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
  // Once valid, the strings are not read again, and the returned pointer keeps pointing at the
  // same cache.
  if (!cache.valid) {
    cache.strings.Clear();
    cache.valid = GetFileVersionStrings(platform::ModuleFileName(), cache.strings);
  }
  return cache.valid ? &cache.strings : nullptr;
}
