#include "plugin/URunSettings.h"

#include "platform/Log.h"
#include "platform/PlainFile.h"
#include "platform/Platform.h"
#include "platform/Utf16Bytes.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include "platform/PosixAt.h"
#include <optional>

namespace {

constexpr char kFolderName[] = "Zorvik";
constexpr char kSettingsName[] = "ZorvikQASpellerF1.cfg";
constexpr char kWordListName[] = "ZorvikQASpellerF1.cfg.items";
// The options every reader of the record knows (bits 0 to 5); later ones follow them.
constexpr int kOriginalOptionCount = 6;
// Far beyond any real word list; a larger file is not read at all.
constexpr qint64 kMaxWordListBytes = qint64(256) << 20;

// ---- Little-endian fields --------------------------------------------------------------------------

void PutLE(QByteArray& aBuf, int aOffset, std::uint32_t aValue, int aWidth) {
  for (int i = 0; i < aWidth; ++i) aBuf[aOffset + i] = static_cast<char>((aValue >> (8 * i)) & 0xFF);
}

std::uint32_t GetLE32(QByteArrayView aBuf, int aOffset) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(aBuf[aOffset + i]);
  return v;
}

// ---- The private folder ----------------------------------------------------------------------------

using platform::TUniqueFd;

// Creates every missing folder of aPath for the user alone; failures show when the folder is opened.
void MakeFolders(const QByteArray& aPath) {
  for (qsizetype i = 1; i <= aPath.size(); ++i) {
    if (i == aPath.size() || aPath[i] == '/') ::mkdirat(AT_FDCWD, aPath.left(i).constData(), 0700);
  }
}

// Opens the settings folder, creating it when missing. The folder is used only when it is a real
// folder (not a link put in its place) that belongs to this user, and it is kept private. The path
// is taken as the bytes the environment holds, so that a temporary folder whose name is not valid
// in the locale's encoding is still the folder used.
TUniqueFd OpenSettingsFolder(QString* aPath = nullptr) {
  const QByteArray temp = platform::TempPathBytes();
  if (temp.isEmpty()) return TUniqueFd();
  const QByteArray name = temp + kFolderName;
  MakeFolders(name);
  TUniqueFd fd(::openat(AT_FDCWD, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.Valid()) return TUniqueFd();
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return TUniqueFd();
  if ((st.st_mode & 077) != 0) ::fchmod(fd.Get(), 0700);
  if (aPath) *aPath = platform::DecodeFileName(name) + u'/';
  return fd;
}

// Opens a file of the folder without following a link and checks that it is a plain file (a
// planted pipe or device would block or mislead the reader).
TUniqueFd OpenInFolder(const TUniqueFd& aFolder, const char* aName, int aFlags) {
  TUniqueFd fd(::openat(aFolder.Get(), aName, aFlags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
  if (!fd.Valid()) return TUniqueFd();
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return TUniqueFd();
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;  // not a plain file
    return TUniqueFd();
  }
  return fd;
}

// Whether the open file is still the one the folder names (a writer may have replaced it since).
bool StillNamed(const TUniqueFd& aFolder, const char* aName, const TUniqueFd& aFile) {
  struct stat named {};
  struct stat open {};
  return ::fstatat(aFolder.Get(), aName, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(aFile.Get(), &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// The whole file under a shared lock: other readers are welcome, a writer makes us skip the file.
// Nothing when the file is missing, locked, larger than aMaxSize or unreadable.
std::optional<QByteArray> ReadLocked(const char* aName, qint64 aMaxSize) {
  const TUniqueFd folder = OpenSettingsFolder();
  if (!folder.Valid()) return std::nullopt;
  const TUniqueFd fd = OpenInFolder(folder, aName, O_RDONLY);
  if (!fd.Valid() || ::flock(fd.Get(), LOCK_SH | LOCK_NB) != 0) {
    if (errno != ENOENT) qCDebug(platform::lcSpeller) << aName << "not read:" << platform::SystemReason(errno);
    return std::nullopt;
  }
  platform::TReadResult read = platform::ReadOpenFile(fd, aMaxSize);
  if (read.Status != platform::TReadStatus::Ok) {
    qCDebug(platform::lcSpeller) << aName << "not read:" << platform::ReadReason(read.Status, errno);
    return std::nullopt;
  }
  return std::move(read.Bytes);
}

// Replaces the file's content; gives up while anyone else has it locked. The writer holds the
// exclusive lock of the file it replaces, so readers skip it meanwhile, and only the holder of the
// lock on the file the folder currently names may replace it. The new content goes to a temporary
// file of the folder that is renamed over the old one: a full disk or a process killed mid-write
// leaves the old file whole. False when the content was not saved.
bool WriteLocked(const char* aName, const QByteArray& aBytes) {
  const TUniqueFd folder = OpenSettingsFolder();
  if (!folder.Valid()) return false;
  const TUniqueFd fd = OpenInFolder(folder, aName, O_RDONLY | O_CREAT);
  if (!fd.Valid() || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
    qCDebug(platform::lcSpeller) << aName << "not saved:" << platform::SystemReason(errno);
    return false;
  }
  if (!StillNamed(folder, aName, fd)) {
    qCDebug(platform::lcSpeller) << aName << "not saved: another process replaced it meanwhile";
    return false;
  }
  // Holding that lock, no other writer of the file is under way: temporary files are stale.
  platform::RemoveStaleTemporaryFilesAt(folder, aName);
  if (platform::ReplaceFileAt(folder, aName, aBytes, 0600)) return true;
  qCDebug(platform::lcSpeller) << aName << "not saved:" << platform::SystemReason(errno);
  // The empty file that held the lock for a first save goes again: left behind, it would read as
  // settings that were saved.
  struct stat st {};
  if (::fstat(fd.Get(), &st) == 0 && st.st_size == 0 && StillNamed(folder, aName, fd))
    ::unlinkat(folder.Get(), aName, 0);
  return false;
}

bool IsLineBreak(char16_t aUnit) { return aUnit == u'\r' || aUnit == u'\n'; }

}  // namespace

QString GetSettingsFolder() {
  QString path;
  const TUniqueFd folder = OpenSettingsFolder(&path);
  return folder.Valid() ? path : QString();
}

QString SettingsFolderTrouble() {
  const QByteArray temp = platform::TempPathBytes();
  if (temp.isEmpty()) return QStringLiteral("the temporary folder is not known");
  if (OpenSettingsFolder().Valid()) return {};
  const QByteArray name = temp + kFolderName;
  const QString shown = QDir::toNativeSeparators(platform::DecodeFileName(name) + u'/');
  struct stat st {};
  if (::fstatat(AT_FDCWD, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
      st.st_uid != ::geteuid())
    return QStringLiteral("the folder \"%1\" belongs to another user").arg(shown);
  return QStringLiteral("the folder \"%1\" cannot be used").arg(shown);
}

QString GetSettingsFileName() {
  const QString folder = GetSettingsFolder();
  return folder.isEmpty() ? QString() : folder + QLatin1String(kSettingsName);
}

QString GetWordListFileName() {
  const QString settings = GetSettingsFileName();
  return settings.isEmpty() ? QString() : settings + QStringLiteral(".items");
}

QByteArray EncodeRunSettings(TWorkingMode aWorkingMode, TZVSpellerOptions aOptions) {
  QByteArray record(kRunSettingsRecordSize, '\0');
  PutLE(record, 0, kRunSettingsSignature, 2);
  PutLE(record, 4, aWorkingMode == wmAccept ? 1u : 0u, 4);
  PutLE(record, 8, kSpellerOptionCount, 4);
  PutLE(record, 12, static_cast<std::uint32_t>(SpellerOptionsToBits(aOptions)), 4);
  return record;
}

bool DecodeRunSettings(QByteArrayView aRecord, TWorkingMode& aWorkingMode, TZVSpellerOptions& aOptions) {
  if (aRecord.size() != kRunSettingsRecordSize) return false;
  // The working mode is the low byte of its field; only the two known modes are accepted.
  const auto mode = static_cast<unsigned char>(aRecord[4]);
  if (mode != wmDiscard && mode != wmAccept) return false;
  aWorkingMode = static_cast<TWorkingMode>(mode);
  const auto optionCount = static_cast<std::int32_t>(GetLE32(aRecord, 8));
  if (optionCount > 0) {
    // A record written when there were six options may hold anything in its higher bits: an
    // option added later is read only from a record that counts it.
    auto bits = static_cast<std::int32_t>(GetLE32(aRecord, 12));
    if (optionCount < kSpellerOptionCount) bits &= (1 << kOriginalOptionCount) - 1;
    aOptions = BitsToSpellerOptions(bits);
  }
  return true;
}

QByteArray EncodeWordList(const TUnknownWordList& aList) {
  QString text;
  for (int i = 0; i < aList.Count(); ++i) text += aList.GetUnknownWord(i)->Text() + QStringLiteral("\r\n");
  return platform::ToUtf16leBytes(text);
}

void DecodeWordList(QByteArrayView aBytes, TUnknownWordList& aList) {
  const QString text = platform::FromUtf16Bytes(aBytes);
  const qsizetype count = text.size();
  auto unit = [&text](qsizetype i) { return text[i].unicode(); };
  qsizetype i = 0;
  while (i < count) {
    while (i < count && IsLineBreak(unit(i))) ++i;
    const qsizetype start = i;
    while (i < count && unit(i) != u'\0' && !IsLineBreak(unit(i))) ++i;
    if (i > start) aList.Add(text.sliced(start, i - start), nullptr);
    if (i >= count || unit(i) == u'\0') break;
    ++i;  // the separator
  }
}

bool ReadRunSettings(TWorkingMode& aWorkingMode, TZVSpellerOptions& aOptions) {
  try {
    const std::optional<QByteArray> record = ReadLocked(kSettingsName, kRunSettingsRecordSize);
    return record && DecodeRunSettings(*record, aWorkingMode, aOptions);
  } catch (...) {
    qCDebug(platform::lcSpeller) << "Run settings not read from" << kSettingsName << ":" << platform::CaughtReason();
    return false;
  }
}

bool WriteRunSettings(TWorkingMode aWorkingMode, TZVSpellerOptions aOptions) {
  try {
    return WriteLocked(kSettingsName, EncodeRunSettings(aWorkingMode, aOptions));
  } catch (...) {
    qCDebug(platform::lcSpeller) << "Run settings not saved to" << kSettingsName << ":" << platform::CaughtReason();
    return false;
  }
}

void ReadWordList(TUnknownWordList& aList) {
  try {
    const std::optional<QByteArray> bytes = ReadLocked(kWordListName, kMaxWordListBytes);
    if (bytes) DecodeWordList(*bytes, aList);
  } catch (...) {
    qCDebug(platform::lcSpeller) << "Word list not read from" << kWordListName << ":" << platform::CaughtReason();
  }
}

bool WriteWordList(const TUnknownWordList& aList) {
  try {
    return WriteLocked(kWordListName, EncodeWordList(aList));
  } catch (...) {
    qCDebug(platform::lcSpeller) << "Word list not saved to" << kWordListName << ":" << platform::CaughtReason();
    return false;
  }
}
