#include "platform/FileLock.h"

#include <QDeadlineTimer>
#include <QThread>
#include <cerrno>
#include "platform/PosixAt.h"

namespace platform {
namespace {

constexpr int kOpenFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the open file is still the one the folder names.
bool StillNamed(const TUniqueFd& aFolder, const QByteArray& aName, const TUniqueFd& aFile) {
  struct stat named {};
  struct stat open {};
  return ::fstatat(aFolder.Get(), aName.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(aFile.Get(), &open) == 0 && SameFile(named, open);
}

TLockedFile Failure(int aError) {
  TLockedFile result;
  result.Error = aError;
  return result;
}

// The lock of an open file, waiting until the deadline for another holder.
bool LockBefore(const TUniqueFd& aFile, const QDeadlineTimer& aDeadline) {
  for (;;) {
    if (::flock(aFile.Get(), LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (aDeadline.hasExpired()) {
      errno = EWOULDBLOCK;
      return false;
    }
    QThread::msleep(5);
  }
}

}  // namespace

TLockedFile LockFileAt(const TUniqueFd& aFolder, const QByteArray& aName, int aTimeoutMs) {
  if (!aFolder.Valid()) return Failure(EBADF);
  if (aName.isEmpty() || aName.contains('/') || aName == "." || aName == "..") return Failure(EINVAL);
  const QDeadlineTimer deadline(aTimeoutMs);
  // Each round either locks the current file or sees the name change hands; the bound only stops
  // a pathological race from spinning for ever.
  for (int round = 0; round < 1000; ++round) {
    bool created = false;
    TUniqueFd file(::openat(aFolder.Get(), aName.constData(), kOpenFlags));
    if (!file.Valid() && errno == ENOENT) {
      file = TUniqueFd(::openat(aFolder.Get(), aName.constData(), kOpenFlags | O_CREAT | O_EXCL, 0666));
      created = file.Valid();
      if (!file.Valid() && errno == EEXIST) continue;  // made by another writer meanwhile
    }
    if (!file.Valid()) {
      // A link (ELOOP) or a socket (ENXIO) in place of the file: it is replaced, never followed.
      if ((errno == ELOOP || errno == ENXIO) && ::unlinkat(aFolder.Get(), aName.constData(), 0) == 0) continue;
      return Failure(errno);
    }
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0) return Failure(errno);
    if (S_ISDIR(st.st_mode)) return Failure(EISDIR);
    if (!S_ISREG(st.st_mode)) {
      // A pipe or device: opened without blocking, and removed like a link.
      if (::unlinkat(aFolder.Get(), aName.constData(), 0) != 0) return Failure(errno);
      continue;
    }
    if (!LockBefore(file, deadline)) return Failure(errno);
    if (!StillNamed(aFolder, aName, file)) continue;  // replaced while we waited: lock the new one
    TLockedFile result;
    result.File = std::move(file);
    result.Created = created;
    return result;
  }
  return Failure(EWOULDBLOCK);
}

void RemoveCreatedFile(const TUniqueFd& aFolder, const QByteArray& aName, const TLockedFile& aLock) {
  if (!aLock.Created || !aLock.Valid()) return;
  const int reason = errno;
  struct stat st {};
  if (::fstat(aLock.File.Get(), &st) == 0 && st.st_size == 0 && StillNamed(aFolder, aName, aLock.File))
    ::unlinkat(aFolder.Get(), aName.constData(), 0);
  errno = reason;
}

}  // namespace platform
