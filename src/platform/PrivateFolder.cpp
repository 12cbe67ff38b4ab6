/*
 * Walks from a base folder to the last sub-folder one descriptor at a time, so that the checks
 * apply to the folder actually opened and not to a path that may change meanwhile.
 */
#include "platform/PrivateFolder.h"

#include <QFile>
#include <cerrno>
#include "platform/PlainFile.h"
#include "platform/PosixAt.h"

namespace platform {

TUniqueFd::~TUniqueFd() {
  if (FFd >= 0) ::close(FFd);
}

TUniqueFd& TUniqueFd::operator=(TUniqueFd&& aOther) noexcept {
  // A self-move would otherwise close the descriptor and keep its stale number.
  if (this != &aOther) {
    if (FFd >= 0) ::close(FFd);
    FFd = aOther.Release();
  }
  return *this;
}

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The folder aName inside aParent, created for the user alone when missing.
TUniqueFd OpenOwnSubFolder(int aParent, const QByteArray& aName) {
  // O_NOFOLLOW guards only the last path component, so each name must be a single one.
  if (aName.isEmpty() || aName == "." || aName == ".." || aName.contains('/')) {
    errno = EINVAL;
    return TUniqueFd();
  }
  if (::mkdirat(aParent, aName.constData(), 0700) != 0 && errno != EEXIST) return TUniqueFd();
  TUniqueFd fd(::openat(aParent, aName.constData(), kFolderFlags));
  if (!fd.Valid()) return fd;
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return TUniqueFd();
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    errno = EPERM;
    return TUniqueFd();
  }
  return fd;
}

}  // namespace

TUniqueFd OpenPrivateFolder(const QString& aBase, const QStringList& aSubFolders) {
  if (aBase.isEmpty() || aSubFolders.isEmpty()) {
    errno = EINVAL;
    return TUniqueFd();
  }
  TUniqueFd folder(::openat(AT_FDCWD, EncodeFileName(aBase).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (const QString& name : aSubFolders) {
    if (!folder.Valid()) return folder;
    // The parent stays open until openat has used it; the assignment then closes it.
    folder = OpenOwnSubFolder(folder.Get(), EncodeFileName(name));
  }
  if (!folder.Valid()) return folder;
  struct stat st {};
  // A mode of 0750 & 077 gives 050, so 0700 is requested; 0700 gives 0 and is left alone.
  if (::fstat(folder.Get(), &st) == 0 && (st.st_mode & 077) != 0) ::fchmod(folder.Get(), 0700);
  return folder;
}

}  // namespace platform
