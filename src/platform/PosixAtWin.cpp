// The POSIX file calls of PosixAt.h, built on the Windows file API (see there for what each means).
#include "platform/PosixAt.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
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

int ErrnoOf(DWORD aError) {
  switch (aError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH: return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EWOULDBLOCK;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    default: return EIO;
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
    const DWORD n =
        GetFinalPathNameByHandleW(h, buffer.data(), static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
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
  aStat->st_mode = static_cast<mode_t>((link ? S_IFLNK : folder ? S_IFDIR : S_IFREG) | 0600 | (folder ? 0100 : 0));
  aStat->st_nlink = 1;
  aStat->st_size =
      static_cast<decltype(aStat->st_size)>((std::uint64_t(aInfo.nFileSizeHigh) << 32) | aInfo.nFileSizeLow);
  // The file index identifies the file on its volume; st_ino holds what of it fits.
  aStat->st_ino =
      static_cast<decltype(aStat->st_ino)>(aInfo.nFileIndexLow ^ aInfo.nFileIndexHigh ^ (aInfo.nFileIndexLow >> 16));
  aStat->st_dev = static_cast<decltype(aStat->st_dev)>(aInfo.dwVolumeSerialNumber);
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
  const int access = aFlags & (O_RDONLY | O_WRONLY | O_RDWR);
  const bool folder = aFlags & O_DIRECTORY;
  DWORD desired = folder               ? FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE
                  : access == O_RDONLY ? GENERIC_READ
                  : access == O_WRONLY ? GENERIC_WRITE
                                       : GENERIC_READ | GENERIC_WRITE;
  // Readers share with readers; a writer shares with nobody. Both let the file be renamed, so that
  // a new file can be renamed over the one being read and a writer can rename the file it wrote.
  const DWORD share = folder               ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                      : access == O_RDONLY ? FILE_SHARE_READ | FILE_SHARE_DELETE
                                           : FILE_SHARE_DELETE;
  DWORD disposition = OPEN_EXISTING;
  if ((aFlags & O_CREAT) && (aFlags & O_EXCL)) disposition = CREATE_NEW;
  else if ((aFlags & O_CREAT) && (aFlags & O_TRUNC)) disposition = CREATE_ALWAYS;
  else if (aFlags & O_CREAT) disposition = OPEN_ALWAYS;
  else if (aFlags & O_TRUNC) disposition = TRUNCATE_EXISTING;
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  if (folder) attributes |= FILE_FLAG_BACKUP_SEMANTICS;
  if (aFlags & O_NOFOLLOW) attributes |= FILE_FLAG_OPEN_REPARSE_POINT;
  const HANDLE h = CreateFileW(path.c_str(), desired, share, nullptr, disposition, attributes, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FailLast();
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) {
    CloseHandle(h);
    return Fail(EIO);
  }
  if ((aFlags & O_NOFOLLOW) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    CloseHandle(h);
    return Fail(ELOOP);
  }
  const bool isFolder = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
  if (folder != isFolder) {
    CloseHandle(h);
    return Fail(folder ? ENOTDIR : EISDIR);
  }
  int crt = _O_BINARY | _O_NOINHERIT;
  if (!folder) crt |= access == O_RDONLY ? _O_RDONLY : access == O_WRONLY ? _O_WRONLY : _O_RDWR;
  if (aFlags & O_APPEND) crt |= _O_APPEND;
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
  const HANDLE h =
      CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, attributes, nullptr);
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

namespace {

// A fresh name beside aPath for the file that a rename moves out of the way: "." + its name +
// ".tmp-old" + a number, so that RemoveStaleTemporaryFilesAt of the file finds it when it was left
// behind.
std::wstring AsideName(const std::wstring& aPath, unsigned aAttempt) {
  const std::size_t slash = aPath.find_last_of(L'\\');
  const std::size_t start = slash == std::wstring::npos ? 0 : slash + 1;
  return aPath.substr(0, start) + L'.' + aPath.substr(start) + L".tmp-old" +
         std::to_wstring(GetTickCount() ^ (GetCurrentProcessId() << 12) ^ (aAttempt * 7919u));
}

}  // namespace

// Windows refuses to rename over a file that is open anywhere, even with FILE_SHARE_DELETE, and
// the plug-in's writers hold the file they replace open and locked while they do. A file that is
// open that way can itself be renamed, though: the old file is moved aside first, the new one takes
// its name, and the old one is deleted (it goes when its last handle closes). Holders of the old
// file keep it and its lock, as on POSIX systems.
int renameat(int aOldFolder, const char* aOld, int aNewFolder, const char* aNew) {
  std::wstring from, to;
  if (!PathAt(aOldFolder, aOld, from) || !PathAt(aNewFolder, aNew, to)) return -1;
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
  const DWORD error = GetLastError();
  if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return Fail(ErrnoOf(error));
  const DWORD attributes = GetFileAttributesW(to.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return Fail(ErrnoOf(error));
  std::wstring aside;
  bool moved = false;
  for (unsigned attempt = 0; attempt < 8 && !moved; ++attempt) {
    aside = AsideName(to, attempt);
    moved = MoveFileExW(to.c_str(), aside.c_str(), 0);
    if (!moved && GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (!moved) return FailLast();
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
    const int failure = ErrnoOf(GetLastError());
    // Back where it was, unless someone has made a new file of that name meanwhile: then the old
    // one stays aside, for the next writer's clean-up.
    MoveFileExW(aside.c_str(), to.c_str(), 0);
    return Fail(failure);
  }
  DeleteFileW(aside.c_str());
  return 0;
}

int flock(int aFd, int aOperation) {
  const HANDLE h = HandleOf(aFd);
  if (h == INVALID_HANDLE_VALUE) return Fail(EBADF);
  OVERLAPPED whole{};
  if (aOperation & LOCK_UN) return UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &whole) ? 0 : FailLast();
  // A lock the descriptor holds is converted, as flock does (not atomically, as flock need not):
  // Windows would otherwise stack the new lock on the old one.
  OVERLAPPED held{};
  UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &held);
  DWORD flags = (aOperation & LOCK_EX) ? LOCKFILE_EXCLUSIVE_LOCK : 0;
  if (aOperation & LOCK_NB) flags |= LOCKFILE_FAIL_IMMEDIATELY;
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

struct zv_DIR {
  std::vector<std::string> Names;  // UTF-8
  std::size_t Next = 0;
  zv_dirent Entry{};
};

zv_DIR* zv_fdopendir(int aFolder) {
  std::wstring path;
  if (!FolderPath(aFolder, path)) return Fail(EBADF), nullptr;
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  path += L'*';
  auto* const dir = new zv_DIR;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const int n = WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, nullptr, 0, nullptr, nullptr);
      if (n <= 0 || n > int(sizeof dir->Entry.d_name)) continue;  // no name is cut short
      std::string name(static_cast<std::size_t>(n), '\0');
      WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, name.data(), n, nullptr, nullptr);
      name.resize(static_cast<std::size_t>(n - 1));
      dir->Names.push_back(std::move(name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
  } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
    delete dir;
    return FailLast(), nullptr;
  }
  _close(aFolder);  // the listing owns the folder now, as on POSIX
  return dir;
}

zv_dirent* zv_readdir(zv_DIR* aDir) {
  if (!aDir || aDir->Next >= aDir->Names.size()) return nullptr;
  const std::string& name = aDir->Names[aDir->Next++];
  std::memcpy(aDir->Entry.d_name, name.c_str(), name.size() + 1);
  return &aDir->Entry;
}

void zv_rewinddir(zv_DIR* aDir) {
  if (aDir) aDir->Next = 0;
}

int zv_closedir(zv_DIR* aDir) {
  delete aDir;
  return 0;
}
