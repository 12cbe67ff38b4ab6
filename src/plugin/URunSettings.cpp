#include "plugin/URunSettings.h"

#include "platform/Platform.h"
#include "platform/Utf16Bytes.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kFolderName[] = "Zorvik";
constexpr char kSettingsName[] = "ZorvikQASpellerF1.cfg";
constexpr char kWordListName[] = "ZorvikQASpellerF1.cfg.items";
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

class TFd {
public:
  explicit TFd(int aFd = -1) : FFd(aFd) {}
  ~TFd() { if (FFd >= 0) ::close(FFd); }
  TFd(TFd&& aOther) noexcept : FFd(aOther.FFd) { aOther.FFd = -1; }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  TFd& operator=(TFd&&) = delete;
  bool Valid() const { return FFd >= 0; }
  int Get() const { return FFd; }

private:
  int FFd;
};

// Creates every missing folder of aPath for the user alone; failures show when the folder is opened.
void MakeFolders(const QByteArray& aPath) {
  for (qsizetype i = 1; i <= aPath.size(); ++i) {
    if (i == aPath.size() || aPath[i] == '/') ::mkdir(aPath.left(i).constData(), 0700);
  }
}

// Opens the settings folder, creating it when missing. The folder is used only when it is a real
// folder (not a link put in its place) that belongs to this user, and it is kept private.
TFd OpenSettingsFolder(QString* aPath = nullptr) {
  const QString temp = platform::TempPath();
  if (temp.isEmpty()) return TFd();
  const QString folder = temp + QLatin1String(kFolderName);
  const QByteArray name = QFile::encodeName(folder);
  MakeFolders(name);
  TFd fd(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.Valid()) return TFd();
  struct stat st{};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return TFd();
  if ((st.st_mode & 077) != 0) ::fchmod(fd.Get(), 0700);
  if (aPath) *aPath = folder + u'/';
  return fd;
}

// Opens a file of the folder without following a link and checks that it is a plain file (a
// planted pipe or device would block or mislead the reader).
TFd OpenInFolder(const TFd& aFolder, const char* aName, int aFlags) {
  TFd fd(::openat(aFolder.Get(), aName, aFlags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
  if (!fd.Valid()) return TFd();
  struct stat st{};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return TFd();
  return fd;
}

// The whole file under a shared lock: other readers are welcome, a writer makes us skip the file.
// Nothing when the file is missing, locked, larger than aMaxSize or unreadable.
std::optional<QByteArray> ReadLocked(const char* aName, qint64 aMaxSize) {
  const TFd folder = OpenSettingsFolder();
  if (!folder.Valid()) return std::nullopt;
  const TFd fd = OpenInFolder(folder, aName, O_RDONLY);
  if (!fd.Valid() || ::flock(fd.Get(), LOCK_SH | LOCK_NB) != 0) return std::nullopt;
  struct stat st{};
  if (::fstat(fd.Get(), &st) != 0 || st.st_size < 0 || st.st_size > aMaxSize) return std::nullopt;
  QByteArray bytes(static_cast<qsizetype>(st.st_size), '\0');
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd.Get(), bytes.data() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;  // shrank meanwhile
    done += n;
  }
  bytes.truncate(done);
  return bytes;
}

// Replaces the file's content under an exclusive lock; gives up while anyone else has it locked.
void WriteLocked(const char* aName, const QByteArray& aBytes) {
  const TFd folder = OpenSettingsFolder();
  if (!folder.Valid()) return;
  const TFd fd = OpenInFolder(folder, aName, O_WRONLY | O_CREAT);
  // The content is cut only once the lock is held, so a reader never sees a half-cleared file.
  if (!fd.Valid() || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0 || ::ftruncate(fd.Get(), 0) != 0) return;
  qsizetype done = 0;
  while (done < aBytes.size()) {
    const ssize_t n = ::write(fd.Get(), aBytes.constData() + done, static_cast<size_t>(aBytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += n;
  }
}

bool IsLineBreak(char16_t aUnit) { return aUnit == u'\r' || aUnit == u'\n'; }

}  // namespace

QString GetSettingsFolder() {
  QString path;
  const TFd folder = OpenSettingsFolder(&path);
  return folder.Valid() ? path : QString();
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
  if (optionCount > 0) aOptions = BitsToSpellerOptions(static_cast<std::int32_t>(GetLE32(aRecord, 12)));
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
    return false;
  }
}

void WriteRunSettings(TWorkingMode aWorkingMode, TZVSpellerOptions aOptions) {
  try {
    WriteLocked(kSettingsName, EncodeRunSettings(aWorkingMode, aOptions));
  } catch (...) {
  }
}

void ReadWordList(TUnknownWordList& aList) {
  try {
    const std::optional<QByteArray> bytes = ReadLocked(kWordListName, kMaxWordListBytes);
    if (bytes) DecodeWordList(*bytes, aList);
  } catch (...) {
  }
}

void WriteWordList(const TUnknownWordList& aList) {
  try {
    WriteLocked(kWordListName, EncodeWordList(aList));
  } catch (...) {
  }
}
