/* The C library's <unistd.h> with the environment calls of POSIX that Windows lacks, for the
 * plain C and C++ programs of this project (the command-line host). */
#ifndef ZV_WIN32_UNISTD_H
#define ZV_WIN32_UNISTD_H

#include_next <unistd.h>
#include <stdlib.h>

static inline int setenv(const char* name, const char* value, int overwrite) {
  if (!overwrite && getenv(name)) return 0;
  return _putenv_s(name, value) == 0 ? 0 : -1;
}

static inline int unsetenv(const char* name) { return _putenv_s(name, "") == 0 ? 0 : -1; }

#endif
