#pragma once
// The POSIX file calls of the plug-in's own files, relative to an open folder (openat and its
// kin, flock, fchmod): the system's headers on POSIX systems. Windows has none of them: there
// they are declared here and built on CreateFileW (PosixAtWin.cpp) with the same effect for this
// plug-in:
// - a folder descriptor stands for its folder's final path; openat opens below it;
// - O_NOFOLLOW and AT_SYMLINK_NOFOLLOW open a link itself (FILE_FLAG_OPEN_REPARSE_POINT) and refuse
//   it as a link (ELOOP), so that no link is followed;
// - sharing: a file opened for reading lets others read it, one opened for writing shares with
//   nobody; both may be renamed; flock is LockFileEx over the whole file;
// - fchmod does nothing: the user's own folders on Windows are private by their access lists;
//   geteuid and st_uid are both 0;
// - names are UTF-8 when valid, otherwise in the ANSI code page; every call goes through the wide
//   API, so that no name is limited to the ANSI code page (platform::EncodeFileName gives UTF-8);
// - rename replaces a file that others hold open (with FILE_SHARE_DELETE, as every file opened here
//   is), as on POSIX systems: the holders keep the old file;
// - a folder listing (fdopendir, readdir) gives UTF-8 names.
// Callers open a path with openat(AT_FDCWD, …), which is open() on POSIX systems.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <dirent.h>
#include <unistd.h>

#ifndef _WIN32
#include <sys/file.h>
#else
#include <cstdio>

#define AT_FDCWD (-100)
#define AT_SYMLINK_NOFOLLOW 0x100
#define AT_REMOVEDIR 0x200
// The flags of the command-line host's <fcntl.h> (src/platform/win32), which are no-ops there, give
// way to these in a file that uses both.
#undef O_NONBLOCK
#undef O_CLOEXEC
#undef O_NOCTTY
#define O_NOFOLLOW 0x01000000
#define O_DIRECTORY 0x02000000
#define O_CLOEXEC 0x04000000
#define O_NONBLOCK 0x08000000
#define O_NOCTTY 0x10000000
#define LOCK_SH 1
#define LOCK_EX 2
#define LOCK_NB 4
#define LOCK_UN 8
#ifndef S_IFLNK
#define S_IFLNK 0xA000
#endif
#ifndef S_ISLNK
#define S_ISLNK(m) (((m)&S_IFMT) == S_IFLNK)
#endif
#ifndef ELOOP
#define ELOOP 114
#endif

int openat(int aFolder, const char* aName, int aFlags, ...);
int mkdirat(int aFolder, const char* aName, mode_t aMode);
int fstatat(int aFolder, const char* aName, struct stat* aStat, int aFlags);
int zv_fstat(int aFd, struct stat* aStat);
int unlinkat(int aFolder, const char* aName, int aFlags);
int renameat(int aOldFolder, const char* aOld, int aNewFolder, const char* aNew);
int flock(int aFd, int aOperation);
int fchmod(int aFd, mode_t aMode);
int fsync(int aFd);
inline int geteuid() { return 0; }
// The folder listing, with UTF-8 names (the C library's takes ANSI names only).
struct zv_dirent {
  char d_name[1024];
};
struct zv_DIR;
zv_DIR* zv_fdopendir(int aFolder);
zv_dirent* zv_readdir(zv_DIR* aDir);
void zv_rewinddir(zv_DIR* aDir);
int zv_closedir(zv_DIR* aDir);
#define DIR zv_DIR
#define dirent zv_dirent
#define fdopendir zv_fdopendir
#define readdir zv_readdir
#define rewinddir zv_rewinddir
#define closedir zv_closedir
// The CRT's fstat knows nothing of folders opened by openat: the descriptor's own file decides.
#define fstat(fd, st) zv_fstat(fd, st)
#endif
