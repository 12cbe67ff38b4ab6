// The POSIX file calls of PosixAt.h, built on the Windows file API (see there for what each means).
#include "platform/PosixAt.h"

#include <cerrno>
#include <cstdarg>
#include <io.h>
#include <string>
#include <vector>

#include <windows.h>

namespace {

// Returns -1 so that a call can fail in one expression; functions that return a bool or a pointer
// drop that value with the comma operator.
int Fail(int aErrno) {
  errno = aErrno;
  return -1;
}

// Callers branch on some of these values: ReplaceFileAt tries another temporary name only on
// EEXIST, and OpenFailure reads ENOENT and ENOTDIR as a missing file. Errors not listed become
// EIO.
int ErrnoOf(DWORD aError) {
  switch (aError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EWOULDBLOCK;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    default:
      return EIO;
  }
}

// Has to run straight after the failed call, since another Windows call in between may overwrite
// the last error.
int FailLast() { return Fail(ErrnoOf(GetLastError())); }

// The first conversion only measures, and its count includes the terminator: "abc" gives 4, and
// the string is cut to 3 at the end. An empty result means either empty text or a failed
// conversion, which WideName tells apart by looking at the first byte.
std::wstring Widen(const char* aText, UINT aCodePage, DWORD aFlags) {
  const int n = MultiByteToWideChar(aCodePage, aFlags, aText, -1, nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(aCodePage, aFlags, aText, -1, wide.data(), n);
  wide.resize(static_cast<std::size_t>(n - 1));
  return wide;
}

// Names are UTF-8 when they are valid UTF-8, otherwise in the ANSI code page.
std::wstring WideName(const char* aName) {
  std::wstring wide = Widen(aName, CP_UTF8, MB_ERR_INVALID_CHARS);
  return wide.empty() && *aName ? Widen(aName, CP_ACP, 0) : wide;
}

HANDLE HandleOf(int aFd) { return reinterpret_cast<HANDLE>(_get_osfhandle(aFd)); }

// The final path of an open folder.
bool FolderPath(int aFolder, std::wstring& aPath) {
  const HANDLE h = HandleOf(aFolder);
  if (h == INVALID_HANDLE_VALUE) return false;
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    // When the path fits, n is its length without the terminator and so less than the buffer size;
    // otherwise it is the size needed. The loop asks again after growing, as the folder may have
    // been renamed to a longer path meanwhile.
    const DWORD n = GetFinalPathNameByHandleW(h, buffer.data(), static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
    if (n == 0) return false;
    if (n < buffer.size()) {
      aPath.assign(buffer.data(), n);
      return true;
    }
    buffer.resize(n + 1);
  }
}

// aName below aFolder (or, for AT_FDCWD, as given). A name of a folder-relative call is a single
// path component.
bool PathAt(int aFolder, const char* aName, std::wstring& aPath) {
  if (!aName || !*aName) return Fail(ENOENT), false;
  const std::wstring name = WideName(aName);
  if (name.empty()) return Fail(EINVAL), false;
  if (aFolder == AT_FDCWD) {
    aPath = name;
    return true;
  }
  // The colon is refused too, because it would name a drive or an alternate stream of a file.
  // Together with the separators and the dot names this keeps the result directly inside aFolder.
  if (name.find_first_of(L"/\\:") != std::wstring::npos || name == L"." || name == L"..") return Fail(EINVAL), false;
  if (!FolderPath(aFolder, aPath)) return Fail(EBADF), false;
  // The root of a drive already ends in a backslash, other folders do not.
  if (!aPath.empty() && aPath.back() != L'\\') aPath += L'\\';
  aPath += name;
  return true;
}

void FillStat(const BY_HANDLE_FILE_INFORMATION& aInfo, struct stat* aStat) {
  *aStat = {};
  const bool folder = aInfo.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
  const bool link = aInfo.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
  // The link test comes first, so a folder that is a reparse point, such as a junction, is
  // reported as a link and not as a folder.
  aStat->st_mode = static_cast<mode_t>((link ? S_IFLNK : folder ? S_IFDIR : S_IFREG) | 0600 | (folder ? 0100 : 0));
  aStat->st_nlink = 1;
  aStat->st_size = static_cast<decltype(aStat->st_size)>((std::uint64_t(aInfo.nFileSizeHigh) << 32) | aInfo.nFileSizeLow);
  // The file index identifies the file on its volume; st_ino holds what of it fits.
  aStat->st_ino = static_cast<decltype(aStat->st_ino)>(aInfo.nFileIndexLow ^ aInfo.nFileIndexHigh ^ (aInfo.nFileIndexLow >> 16));
  aStat->st_dev = static_cast<decltype(aStat->st_dev)>(aInfo.dwVolumeSerialNumber);
  // FILETIME counts 100-nanosecond steps from 1601, and the subtracted seconds lie between that
  // and 1970: 116444736000000000 ticks give 11644473600 seconds and thus 0. Fractions of a second
  // are dropped.
  const auto seconds = [](const FILETIME& t) {
    const std::uint64_t ticks = (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    return static_cast<std::int64_t>(ticks / 10000000ULL) - 11644473600LL;
  };
  aStat->st_mtime = static_cast<decltype(aStat->st_mtime)>(seconds(aInfo.ftLastWriteTime));
  aStat->st_atime = static_cast<decltype(aStat->st_atime)>(seconds(aInfo.ftLastAccessTime));
  aStat->st_ctime = static_cast<decltype(aStat->st_ctime)>(seconds(aInfo.ftCreationTime));
}

}  // namespace

int openat(int aFolder, const char* aName, int aFlags, ...) {
  std::wstring path;
  if (!PathAt(aFolder, aName, path)) return -1;
  // O_RDONLY is 0 and cannot be tested as a bit, so the masked value is compared as a whole.
  const int access = aFlags & (O_RDONLY | O_WRONLY | O_RDWR);
  const bool folder = aFlags & O_DIRECTORY;
  DWORD desired = folder ? FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE
                         : access == O_RDONLY ? GENERIC_READ : access == O_WRONLY ? GENERIC_WRITE : GENERIC_READ | GENERIC_WRITE;
  // Readers share with readers; a writer shares with nobody. Both let the file be renamed, so that
  // a new file can be renamed over the one being read and a writer can rename the file it wrote.
  const DWORD share = folder ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                      : access == O_RDONLY ? FILE_SHARE_READ | FILE_SHARE_DELETE : FILE_SHARE_DELETE;
  DWORD disposition = OPEN_EXISTING;
  // The exclusive case is tested first: CREATE_NEW fails when the name exists, which ReplaceFileAt
  // relies on to never write into a file that is already there.
  if ((aFlags & O_CREAT) && (aFlags & O_EXCL)) disposition = CREATE_NEW;
  else if ((aFlags & O_CREAT) && (aFlags & O_TRUNC)) disposition = CREATE_ALWAYS;
  else if (aFlags & O_CREAT) disposition = OPEN_ALWAYS;
  else if (aFlags & O_TRUNC) disposition = TRUNCATE_EXISTING;
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  // CreateFileW gives a handle to a folder only with this flag.
  if (folder) attributes |= FILE_FLAG_BACKUP_SEMANTICS;
  if (aFlags & O_NOFOLLOW) attributes |= FILE_FLAG_OPEN_REPARSE_POINT;
  const HANDLE h = CreateFileW(path.c_str(), desired, share, nullptr, disposition, attributes, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FailLast();
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) {
    CloseHandle(h);
    return Fail(EIO);
  }
  // The flag above opened the link itself instead of its target, so its own attributes show here
  // and it can be refused.
  if ((aFlags & O_NOFOLLOW) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    CloseHandle(h);
    return Fail(ELOOP);
  }
  const bool isFolder = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
  // The backup flag opens plain files as well, so a file asked for as a folder has to be turned
  // away here.
  if (folder != isFolder) {
    CloseHandle(h);
    return Fail(folder ? ENOTDIR : EISDIR);
  }
  // Without binary mode the runtime would translate line ends, and the bytes and counts seen by
  // callers would differ from the file's.
  int crt = _O_BINARY | _O_NOINHERIT;
  if (!folder) crt |= access == O_RDONLY ? _O_RDONLY : access == O_WRONLY ? _O_WRONLY : _O_RDWR;
  if (aFlags & O_APPEND) crt |= _O_APPEND;
  // On success the descriptor owns the handle, and closing the descriptor closes both; on failure
  // the handle is still ours to close.
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), crt);
  if (fd < 0) {
    CloseHandle(h);
    return Fail(EMFILE);
  }
  return fd;
}

int mkdirat(int aFolder, const char* aName, mode_t) {
  std::wstring path;
  if (!PathAt(aFolder, aName, path)) return -1;
  return CreateDirectoryW(path.c_str(), nullptr) ? 0 : FailLast();
}

int zv_fstat(int aFd, struct stat* aStat) {
  const HANDLE h = HandleOf(aFd);
  if (h == INVALID_HANDLE_VALUE) return Fail(EBADF);
  // Pipes and devices have no file information to query, so only their type is filled in. That is
  // enough for ReadOpenFile to answer NotPlain.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    *aStat = {};
    aStat->st_mode = GetFileType(h) == FILE_TYPE_PIPE ? _S_IFIFO : _S_IFCHR;
    return 0;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) return FailLast();
  FillStat(info, aStat);
  return 0;
}

int fstatat(int aFolder, const char* aName, struct stat* aStat, int aFlags) {
  std::wstring path;
  if (!PathAt(aFolder, aName, path)) return -1;
  DWORD attributes = FILE_FLAG_BACKUP_SEMANTICS;
  if (aFlags & AT_SYMLINK_NOFOLLOW) attributes |= FILE_FLAG_OPEN_REPARSE_POINT;
  // Asking for attributes alone, and sharing everything, lets the query work on files that others
  // hold open.
  const HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, attributes, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FailLast();
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  if (!ok) return Fail(EIO);
  FillStat(info, aStat);
  return 0;
}

int unlinkat(int aFolder, const char* aName, int aFlags) {
  std::wstring path;
  if (!PathAt(aFolder, aName, path)) return -1;
  // DeleteFileW does not remove folders, so a folder goes only when AT_REMOVEDIR is given, and
  // then only if it is empty.
  const BOOL ok = (aFlags & AT_REMOVEDIR) ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str());
  return ok ? 0 : FailLast();
}

int renameat(int aOldFolder, const char* aOld, int aNewFolder, const char* aNew) {
  std::wstring from, to;
  if (!PathAt(aOldFolder, aOld, from) || !PathAt(aNewFolder, aNew, to)) return -1;
  // Without the replace flag an existing target would make the move fail, unlike on POSIX.
  // Write-through makes the call return only once the move is on disk.
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : FailLast();
}

int flock(int aFd, int aOperation) {
  const HANDLE h = HandleOf(aFd);
  if (h == INVALID_HANDLE_VALUE) return Fail(EBADF);
  // The zeroed offset and the largest length cover the file from its first byte. Unlocking must
  // name exactly the range that was locked, so both calls use the same values.
  OVERLAPPED whole{};
  if (aOperation & LOCK_UN) return UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &whole) ? 0 : FailLast();
  DWORD flags = (aOperation & LOCK_EX) ? LOCKFILE_EXCLUSIVE_LOCK : 0;
  if (aOperation & LOCK_NB) flags |= LOCKFILE_FAIL_IMMEDIATELY;
  // Without LOCK_NB this waits for the lock; a failure of any kind is reported as EWOULDBLOCK.
  return LockFileEx(h, flags, 0, MAXDWORD, MAXDWORD, &whole) ? 0 : Fail(EWOULDBLOCK);
}

int fchmod(int aFd, mode_t) { return HandleOf(aFd) == INVALID_HANDLE_VALUE ? Fail(EBADF) : 0; }

int fsync(int aFd) {
  const HANDLE h = HandleOf(aFd);
  if (h == INVALID_HANDLE_VALUE) return Fail(EBADF);
  // FlushFileBuffers needs a handle with write access, so a descriptor opened for reading fails
  // here.
  return FlushFileBuffers(h) ? 0 : FailLast();
}

DIR* fdopendir(int aFolder) {
  std::wstring path;
  if (!FolderPath(aFolder, path)) return Fail(EBADF), nullptr;
  // The CRT's folder listing takes ANSI names: a folder outside the ANSI code page cannot be listed.
  std::string narrow(path.size() * 2 + 1, '\0');
  BOOL lossy = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, narrow.data(), int(narrow.size()), nullptr, &lossy);
  // A lossy conversion puts substitute characters into the path, which could then name a different
  // folder.
  if (n <= 0 || lossy) return Fail(ENOENT), nullptr;
  narrow.resize(static_cast<std::size_t>(n - 1));
  if (narrow.rfind("\\\\?\\", 0) == 0) narrow.erase(0, 4);
  DIR* dir = opendir(narrow.c_str());
  // Closed only on success: after a null result the descriptor still belongs to the caller, and
  // RemoveStaleTemporaryFilesAt closes it itself in that case.
  if (dir) _close(aFolder);  // the listing owns the folder now, as on POSIX
  return dir;
}
