// The addendum files and their list file.
#include "speller/USpellerSpanish.h"

#include "lang/UTextScan.h"

#include "platform/FileTimes.h"
#include "platform/PlainFile.h"
#include "platform/Platform.h"
#include "platform/Utf16Bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "platform/PosixAt.h"

namespace {

const QString& SettingKey() {
  static const QString key = QStringLiteral("AddendumsDir");
  return key;
}

// Nothing a user keeps in a word list comes near these sizes; a larger file is read only up to
// here, so that a stray huge file cannot exhaust memory.
constexpr qint64 kMaxListFileBytes = 1024 * 1024;
constexpr qint64 kMaxAddendumFileBytes = 64 * 1024 * 1024;

// The folder and the name in it of one of the set's files (names never hold a '/').
struct TPlace {
  platform::TUniqueFd Folder;
  QByteArray Name;
};

TPlace PlaceOf(const QString& aFileName) {
  const QByteArray path = platform::EncodeFileName(aFileName);
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return {platform::TUniqueFd(), QByteArray()};
  return {platform::OpenFolder(slash == 0 ? QByteArray("/") : path.left(slash)), path.sliced(slash + 1)};
}

// Reads up to aMax bytes of a plain file of the folder, never through a link (a link planted in a
// shared folder could point at any file of the user); aTruncated tells whether the file held more.
// A missing, unreadable or not plain file reads as empty.
QByteArray ReadAtMost(const QString& aFileName, qint64 aMax, bool& aTruncated) {
  const TPlace place = PlaceOf(aFileName);
  platform::TReadResult read = platform::ReadPlainFileAt(place.Folder, place.Name, aMax);
  aTruncated = read.Status == platform::TReadStatus::TooLarge;
  return read.Read() ? std::move(read.Bytes) : QByteArray();
}

// Writes the bytes so that the old file stays whole until the new one is complete: a temporary
// file in the same folder is renamed over it. A link in its place is replaced, never written
// through. A plain file keeps its permissions.
bool WriteWhole(const QString& aFileName, const QByteArray& aBytes) {
  const TPlace place = PlaceOf(aFileName);
  if (!place.Folder.Valid()) return false;
  struct stat st{};
  const bool plain = ::fstatat(place.Folder.Get(), place.Name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                     S_ISREG(st.st_mode);
  return platform::ReplaceFileAt(place.Folder, place.Name, aBytes, plain ? (st.st_mode & 07777) : 0);
}

// The last-write time of the addendum's file; a link in its place counts as no file.
std::int32_t PlainFileAgeDos(const QString& aFileName) {
  return QFileInfo(aFileName).isSymLink() ? -1 : platform::FileAgeDos(aFileName);
}

// Lines end with CR LF, LF or CR; a final line end opens no further line.
QStringList SplitLines(QStringView aText) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = aText.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = aText[i];
    if (c != u'\r' && c != u'\n') continue;
    lines.append(aText.sliced(start, i - start).toString());
    if (c == u'\r' && i + 1 < n && aText[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) lines.append(aText.sliced(start).toString());
  return lines;
}

// The characters that no file name may hold; a NUL would cut the name short.
QString SafeFileName(QString aName) {
  for (QChar& c : aName) {
    switch (c.unicode()) {
      case u'"': case u'*': case u'/': case u':': case u'<': case u'>': case u'?': case u'\\': case u'|':
      case u'\0':
        c = u'_';
        break;
      default:
        break;
    }
  }
  return aName;
}

}  // namespace

void SetAddendumWriteLimitForTesting(qint64 aBytes) { platform::SetReplaceWriteLimitForTesting(aBytes); }

// ---- TVtAddendumFile ------------------------------------------------------------------------------------

TVtAddendumFile::TVtAddendumFile(TVtAddendumFilesList* aParent, const QString& aName)
    : FName(SafeFileName(aName)), FParent(aParent) {
  Refresh();
}

TVtAddendumFile::~TVtAddendumFile() = default;

QStringList TVtAddendumFile::HeaderLines() {
  return {QStringLiteral("# Addendum file for Velto Zorvik Spell Checker"), QStringLiteral("#")};
}

QString TVtAddendumFile::GetFileName() const {
  const QString dir = FParent ? FParent->DirWithSeparator() : QStringLiteral("/");
  const QString base = FParent ? FParent->BaseName() : QString();
  return dir + base + FName + QLatin1String(".txt");
}

void TVtAddendumFile::Refresh() {
  // Without a folder there is no file of ours anywhere.
  const bool hasFolder = FParent && !FParent->BaseDir().isEmpty();
  const QString fileName = GetFileName();
  const std::int32_t time = hasFolder ? PlainFileAgeDos(fileName) : -1;
  if (FTimeStamp != -1 && FTimeStamp == time) return;

  if (time != -1) {
    FEntries = SplitLines(platform::DecodeMarkedText(ReadAtMost(fileName, kMaxAddendumFileBytes, FTruncated)));
    // The part after the last line end of a truncated read is a broken line.
    if (FTruncated && !FEntries.isEmpty()) FEntries.removeLast();
  } else if (!FIsDirty) {
    // No file: a fresh addendum. Lines added but not saved yet are kept.
    FEntries.clear();
    FTruncated = false;
  }
  if (FEntries.isEmpty()) FEntries = HeaderLines();
  FTimeStamp = time;
}

void TVtAddendumFile::Add(const QString& aWord) {
  if (FEntries.contains(aWord, Qt::CaseSensitive)) return;
  FEntries.append(aWord);
  FIsDirty = true;
}

bool TVtAddendumFile::SaveToDisk() {
  if (!FIsDirty) return true;
  // A file at the root of the file system is never what the user meant.
  if (!FParent || FParent->BaseDir().isEmpty()) return false;
  // Writing back a file read only in part would destroy the rest of it.
  if (FTruncated) return false;
  QByteArray bytes("\xEF\xBB\xBF");
  for (const QString& line : FEntries) {
    bytes += line.toUtf8();
    bytes += "\r\n";
  }
  if (!WriteWhole(GetFileName(), bytes)) return false;
  FIsDirty = false;
  return true;
}

// ---- TVtAddendumFilesList -------------------------------------------------------------------------------

TVtAddendumFilesList::TVtAddendumFilesList(const QString& aBaseName) : FBaseName(aBaseName) {
  const QVariant value = platform::ReadSetting(SettingKey());
  // A value of another type than text counts as no folder.
  // Kept with '/' inside; the stored value has the system's separators.
  QString dir = value.typeId() == QMetaType::QString ? QDir::fromNativeSeparators(value.toString()) : QString();
  if (!dir.isEmpty() && QFileInfo(dir).isDir()) {
    if (!dir.endsWith(u'/')) dir += u'/';
  } else {
    dir.clear();
  }
  FBaseDir = dir;
}

TVtAddendumFilesList::~TVtAddendumFilesList() = default;

namespace {

// Names that SameName finds equal have equal keys.
QString NameKey(QStringView aName) {
  QString key = aName.toString();
  for (QChar& c : key) c = QChar(vtl::AsciiUpper(c.unicode()));
  return key;
}

}  // namespace

bool TVtAddendumFilesList::SameName(QStringView a, QStringView b) { return vtl::SameIgnoringAsciiCase(a, b); }

TVtAddendumFile* TVtAddendumFilesList::FindAddendum(const QString& aName) const {
  for (const auto& file : FList)
    if (SameName(file->Name(), aName)) return file.get();
  return nullptr;
}

TVtAddendumFile* TVtAddendumFilesList::GetAddendum(int aIndex) const {
  if (aIndex < 0 || aIndex >= AddendumCount()) return nullptr;
  return FList[static_cast<size_t>(aIndex)].get();
}

TVtAddendumFile* TVtAddendumFilesList::AddAddendum(const QString& aName) {
  // Looked up by the name it would be stored under, so that two addenda never share one file.
  if (TVtAddendumFile* found = FindAddendum(SafeFileName(aName))) return found;
  FList.push_back(std::make_unique<TVtAddendumFile>(this, aName));
  return FList.back().get();
}

void TVtAddendumFilesList::DeleteAddendum(const QString& aName) {
  for (auto it = FList.begin(); it != FList.end(); ++it) {
    if (!SameName((*it)->Name(), aName)) continue;
    if (!FBaseDir.isEmpty()) QFile::remove((*it)->GetFileName());  // a failure is ignored
    FList.erase(it);
    return;
  }
}

void TVtAddendumFilesList::Clear() { FList.clear(); }

void TVtAddendumFilesList::Refresh() {
  for (const auto& file : FList) file->Refresh();
}

QString TVtAddendumFilesList::DirWithSeparator() const {
  return FBaseDir.endsWith(u'/') ? FBaseDir : FBaseDir + u'/';
}

QString TVtAddendumFilesList::ListFileName() const {
  return DirWithSeparator() + FBaseName + QLatin1String("addendums.cfg");
}

void TVtAddendumFilesList::SetBaseDir(const QString& aValue) {
  const QString dir = QDir::fromNativeSeparators(aValue);
  if (dir == FBaseDir) return;
  FBaseDir = dir;
  platform::WriteSetting(SettingKey(), QDir::toNativeSeparators(dir));
  Clear();
  LoadFromDisk();
}

QString TVtAddendumFilesList::AsBuffer() const {
  QString buffer;
  for (const auto& file : FList) {
    buffer += file->IsActive() ? u'1' : u'0';
    buffer += file->Name();
    buffer += QLatin1String("\r\n");
  }
  return buffer;
}

void TVtAddendumFilesList::SetAsBuffer(const QString& aValue) {
  Clear();
  // As AddAddendum for each line, with the names found by key so that a long list stays linear.
  QHash<QString, TVtAddendumFile*> byKey;
  const QStringView rest(aValue);
  qsizetype start = 0;
  for (;;) {
    const qsizetype end = rest.indexOf(QLatin1String("\r\n"), start);
    if (end < 0) break;  // text after the last line end is ignored
    const QStringView line = rest.sliced(start, end - start);
    const bool active = !line.isEmpty() && line[0] == u'1';
    const QStringView name = line.isEmpty() ? QStringView() : line.sliced(1);
    start = end + 2;
    TVtAddendumFile*& file = byKey[NameKey(SafeFileName(name.toString()))];
    if (!file) {
      FList.push_back(std::make_unique<TVtAddendumFile>(this, name.toString()));
      file = FList.back().get();
    }
    file->SetIsActive(active);
  }
}

void TVtAddendumFilesList::LoadFromDisk() {
  QString buffer;
  // Only a plain file counts: opening a pipe put in its place would wait for a writer forever.
  if (!FBaseDir.isEmpty()) {
    bool truncated = false;
    buffer = platform::FromUtf16Bytes(ReadAtMost(ListFileName(), kMaxListFileBytes, truncated));
  }
  SetAsBuffer(buffer);
}

void TVtAddendumFilesList::SaveToDisk() {
  if (FBaseDir.isEmpty()) return;
  WriteWhole(ListFileName(), platform::ToUtf16leBytes(AsBuffer()));  // an error leaves the old list file
  for (const auto& file : FList)
    if (file->IsDirty()) file->SaveToDisk();
}
