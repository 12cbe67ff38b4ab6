/* The C library's <fcntl.h> with the POSIX open flags and fcntl that Windows lacks, for the plain
 * C and C++ programs of this project (the command-line host). Windows has no named pipes in its
 * file system and its handles are not inherited unless asked for: the flags change nothing. */
#ifndef ZV_WIN32_FCNTL_H
#define ZV_WIN32_FCNTL_H

#include_next <fcntl.h>

#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#define F_GETFL 3
#define F_SETFL 4

static inline int fcntl(int fd, int cmd, ...) {
  (void)fd;
  return cmd == F_GETFL ? 0 : 0;
}

#endif
