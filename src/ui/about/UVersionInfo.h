#pragma once
// Reading the version information of a file, by default the plug-in itself: the ten version strings,
// the fixed block with the file and product versions, and a cached copy of the plug-in's own strings.
//
// The build embeds a version block in the plug-in (an ELF section of its own, ".zv_version"), which
// is queried by path as a version resource is on Windows: "\" is the fixed block,
// "\VarFileInfo\Translation" the language and code page, "\StringFileInfo\LLLLCCCC\<Name>" a string.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>
#include <optional>

struct TVersionStrings {
  QString CompanyName;
  QString FileDescription;
  QString FileVersion;
  QString FileShortVersion;  // FileVersion up to its second dot: 2.0.0.2 gives 2.0
  QString InternalName;
  QString LegalCopyright;
  QString OriginalFilename;
  QString ProductName;
  QString ProductVersion;
  QString Comments;

  void Clear() { *this = TVersionStrings(); }
};

// The 52-byte fixed file-information block.
struct TFixedFileInfo {
  std::uint32_t dwSignature;  // 0xFEEF04BD
  std::uint32_t dwStrucVersion;
  std::uint32_t dwFileVersionMS;  // major << 16 | minor
  std::uint32_t dwFileVersionLS;  // release << 16 | build
  std::uint32_t dwProductVersionMS;
  std::uint32_t dwProductVersionLS;
  std::uint32_t dwFileFlagsMask;
  std::uint32_t dwFileFlags;
  std::uint32_t dwFileOS;
  std::uint32_t dwFileType;
  std::uint32_t dwFileSubtype;
  std::uint32_t dwFileDateMS;
  std::uint32_t dwFileDateLS;
};
static_assert(sizeof(TFixedFileInfo) == 52);

// True when the file's version block could be read, even if it holds no strings; the strings are
// cleared first, so a file without a block leaves them all empty.
bool GetFileVersionStrings(const QString& aFileName, TVersionStrings& aStrings);
// True only when the file's version block holds a fixed block of exactly 52 bytes, copied to aInfo;
// otherwise aInfo is left alone.
bool GetFileFixedInfo(const QString& aFileName, TFixedFileInfo& aInfo);
// The plug-in's own strings, read once; nil when they could not be read (a later call tries again).
const TVersionStrings* GetModuleVersionStrings();

// FileVersion up to, not including, its second dot; the whole text when it has fewer dots.
QString ShortVersion(const QString& aVersion);

// A parsed version block.
class TVersionResource {
public:
  // The block of a file: nil when the file is not readable, not an ELF file, or has no valid block.
  static std::optional<TVersionResource> FromFile(const QString& aFileName);
  // Parses the bytes of a block; nil when they are malformed.
  static std::optional<TVersionResource> Parse(QByteArrayView aBlock);
  // Lays out a block from (path, value) entries, in the format the build embeds.
  static QByteArray Build(const QList<QPair<QString, QByteArray>>& aEntries);

  // The value at a query path; paths compare without regard to case, as on Windows.
  std::optional<QByteArray> Query(const QString& aPath) const;

private:
  QHash<QString, QByteArray> FValues;  // keyed by the lower-cased path
};

// Fills the strings from a parsed block (the string table of its first translation, else of
// 0C0A04E4), as GetFileVersionStrings does.
void ReadVersionStrings(const TVersionResource& aResource, TVersionStrings& aStrings);
