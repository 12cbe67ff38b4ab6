#include "platform/PlainFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include "platform/PosixAt.h"

namespace platform {
namespace {

// Negative means no limit, while 0 is a real one: it fails a replacement with content, but lets an
// empty one through, since 0 bytes do not exceed it.
qint64& ReplaceWriteLimit() {
  static qint64 limit = -1;
  return limit;
}

// A result without content.
TReadResult Only(TReadStatus aStatus) {
  TReadResult result;
  result.Status = aStatus;
  return result;
}

TReadStatus OpenFailure(int aErrno) {
  switch (aErrno) {
    case ENOENT:
    case ENOTDIR: return TReadStatus::Missing;
    case ELOOP:  // a link where none is followed
    case ENXIO:  // a socket
      return TReadStatus::NotPlain;
    default: return TReadStatus::Failed;
  }
}

// O_NONBLOCK: opening a pipe with no writer would otherwise wait for one forever. It has no effect
// on plain files.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// errno belongs to the openat call in the caller's argument, so it has to be read here before any
// other call can change it. A valid descriptor is held by the temporary TUniqueFd until the read
// returns.
TReadResult ReadOpened(int aFd, qint64 aMaxBytes) {
  if (aFd < 0) return Only(OpenFailure(errno));
  return ReadOpenFile(TUniqueFd(aFd), aMaxBytes);
}

bool WriteAll(int aFd, const char* aData, qint64 aSize) {
  qint64 done = 0;
  while (done < aSize) {
    const ssize_t n = ::write(aFd, aData + done, static_cast<size_t>(aSize - done));
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;  // nothing written and no reason given
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

// A name for the temporary file beside aName that no one else can have made: hidden, random, and
// created exclusively.
QByteArray TemporaryPrefix(const QByteArray& aName) { return '.' + aName + ".tmp-"; }

QByteArray TemporaryName(const QByteArray& aName) {
  // 64 random bits in base 36 give at most 13 digits and lowercase letters, so no separator can
  // get into the name.
  return TemporaryPrefix(aName) + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

}  // namespace

QByteArray EncodeFileName(const QString& aName) {
#ifdef _WIN32
  return aName.toUtf8();
#else
  return QFile::encodeName(aName);
#endif
}

QString DecodeFileName(const QByteArray& aName) {
#ifdef _WIN32
  return QString::fromUtf8(aName);
#else
  return QFile::decodeName(aName);
#endif
}

TReadResult ReadOpenFile(const TUniqueFd& aFile, qint64 aMaxBytes) {
  struct stat st {};
  if (::fstat(aFile.Get(), &st) != 0) return Only(TReadStatus::Failed);
  if (!S_ISREG(st.st_mode)) return Only(TReadStatus::NotPlain);
  TReadResult result;
  result.ModifiedSecs = st.st_mtime;
  result.Mode = st.st_mode & 07777;
  // The size is only a hint (the file may grow while it is read); the cap alone bounds the read.
  const qint64 want = std::min<qint64>(aMaxBytes, std::max<qint64>(st.st_size, 0));
  result.Bytes.resize(static_cast<qsizetype>(want));
  qint64 done = 0;
  for (;;) {
    if (done == result.Bytes.size()) {
      if (done >= aMaxBytes) break;
      // Grown meanwhile: read on, in steps, up to the cap.
      result.Bytes.resize(static_cast<qsizetype>(std::min<qint64>(aMaxBytes, done + 65536)));
    }
    const ssize_t n = ::read(aFile.Get(), result.Bytes.data() + done, static_cast<size_t>(result.Bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Only(TReadStatus::Failed);
    if (n == 0) break;
    done += n;
  }
  result.Bytes.truncate(static_cast<qsizetype>(done));
  result.Status = TReadStatus::Ok;
  if (done >= aMaxBytes) {
    char probe = 0;
    ssize_t n;
    do n = ::read(aFile.Get(), &probe, 1);
    while (n < 0 && errno == EINTR);
    if (n != 0) result.Status = TReadStatus::TooLarge;
  }
  return result;
}

TReadResult ReadPlainFile(const QString& aPath, qint64 aMaxBytes, TLinks aLinks) {
  if (aPath.isEmpty()) return Only(TReadStatus::Missing);
  const int flags = kReadFlags | (aLinks == TLinks::Refuse ? O_NOFOLLOW : 0);
  return ReadOpened(::openat(AT_FDCWD, EncodeFileName(aPath).constData(), flags), aMaxBytes);
}

TReadResult ReadPlainFileAt(const TUniqueFd& aFolder, const QByteArray& aName, qint64 aMaxBytes) {
  if (!aFolder.Valid() || aName.isEmpty() || aName.contains('/')) return Only(TReadStatus::Missing);
  return ReadOpened(::openat(aFolder.Get(), aName.constData(), kReadFlags | O_NOFOLLOW), aMaxBytes);
}

TUniqueFd OpenFolder(const QByteArray& aPath) {
  if (aPath.isEmpty()) return TUniqueFd();
  return TUniqueFd(::openat(AT_FDCWD, aPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool ReplaceFileAt(const TUniqueFd& aFolder, const QByteArray& aName, const QByteArray& aBytes, mode_t aMode) {
  if (!aFolder.Valid() || aName.isEmpty() || aName.contains('/')) return false;
  QByteArray temporary;
  TUniqueFd file;
  for (int attempt = 0; attempt < 8 && !file.Valid(); ++attempt) {
    temporary = TemporaryName(aName);
    file = TUniqueFd(::openat(aFolder.Get(), temporary.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, aMode ? aMode : 0666));
    if (!file.Valid() && errno != EEXIST) return false;
  }
  if (!file.Valid()) return false;
  const qint64 limit = ReplaceWriteLimit();
  const bool cut = limit >= 0 && aBytes.size() > limit;
  bool written = WriteAll(file.Get(), aBytes.constData(), cut ? limit : aBytes.size());
  if (written && cut) {
    errno = ENOSPC;
    written = false;
  }
  written = written && (aMode == 0 || ::fchmod(file.Get(), aMode) == 0) && ::fsync(file.Get()) == 0;
  if (!written || ::renameat(aFolder.Get(), temporary.constData(), aFolder.Get(), aName.constData()) != 0) {
    // The caller reports why the write failed, not how the clean-up went.
    const int reason = errno;
    ::unlinkat(aFolder.Get(), temporary.constData(), 0);
    errno = reason;
    return false;
  }
  return true;
}

void RemoveStaleTemporaryFilesAt(const TUniqueFd& aFolder, const QByteArray& aName) {
  if (!aFolder.Valid()) return;
  // closedir closes the descriptor it was given, so the listing gets a duplicate and aFolder stays
  // open. Duplicates share one read position, hence the rewind before the first entry is read.
  const int fd = ::dup(aFolder.Get());
  DIR* const dir = fd < 0 ? nullptr : ::fdopendir(fd);
  if (!dir) {
    if (fd >= 0) ::close(fd);
    return;
  }
  ::rewinddir(dir);
  const QByteArray prefix = TemporaryPrefix(aName);
  while (const dirent* entry = ::readdir(dir)) {
    if (QByteArrayView(entry->d_name).startsWith(prefix)) ::unlinkat(aFolder.Get(), entry->d_name, 0);
  }
  ::closedir(dir);
}

void SetReplaceWriteLimitForTesting(qint64 aBytes) { ReplaceWriteLimit() = aBytes; }

}  // namespace platform
