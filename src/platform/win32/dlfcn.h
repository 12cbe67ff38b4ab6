/* The POSIX dl calls for the plain C and C++ programs of this project (the command-line host and
 * the load check) on Windows: dlopen is LoadLibraryExW, dlsym GetProcAddress, dlclose FreeLibrary,
 * dlerror the text of the last error (FormatMessageW). File names are UTF-8 (the command-line host
 * reads its wide command line as UTF-8); a name that is not valid UTF-8 is taken in the ANSI code
 * page, as a program's narrow arguments are. */
#ifndef ZV_WIN32_DLFCN_H
#define ZV_WIN32_DLFCN_H

#include <stdio.h>
#include <windows.h>

#define RTLD_LAZY 0x1
#define RTLD_NOW 0x2
#define RTLD_LOCAL 0x0
#define RTLD_GLOBAL 0x100
#define RTLD_NOLOAD 0x4
#define RTLD_NODELETE 0x1000

static char zv_dl_error[512];
static int zv_dl_has_error = 0;

static inline void zv_dl_set_error(void) {
  const DWORD code = GetLastError();
  wchar_t wide[256];
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, code, 0, wide,
                                 sizeof wide / sizeof wide[0], NULL);
  if (n == 0 ||
      WideCharToMultiByte(CP_UTF8, 0, wide, (int)n, zv_dl_error, (int)sizeof zv_dl_error - 1, NULL, NULL) <= 0)
    snprintf(zv_dl_error, sizeof zv_dl_error, "error %lu", (unsigned long)code);
  else zv_dl_error[n < sizeof zv_dl_error ? n : sizeof zv_dl_error - 1] = '\0';
  for (char* c = zv_dl_error; *c; ++c)
    if (*c == '\r' || *c == '\n') *c = ' ';
  zv_dl_has_error = 1;
}

static inline void* dlopen(const char* file, int mode) {
  wchar_t wide[MAX_PATH * 4];
  const int room = (int)(sizeof wide / sizeof wide[0]);
  if (!file || (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, file, -1, wide, room) <= 0 &&
                MultiByteToWideChar(CP_ACP, 0, file, -1, wide, room) <= 0)) {
    SetLastError(ERROR_INVALID_NAME);
    zv_dl_set_error();
    return NULL;
  }
  HMODULE module =
      (mode & RTLD_NOLOAD) ? GetModuleHandleW(wide) : LoadLibraryExW(wide, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) {
    zv_dl_set_error();
    return NULL;
  }
  if (mode & RTLD_NODELETE) {
    HMODULE pinned = NULL;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN, (LPCWSTR)module,
                       &pinned);
  }
  return (void*)module;
}

static inline void* dlsym(void* handle, const char* name) {
  FARPROC p = GetProcAddress((HMODULE)handle, name);
  if (!p) zv_dl_set_error();
  return (void*)p;
}

static inline int dlclose(void* handle) {
  if (FreeLibrary((HMODULE)handle)) return 0;
  zv_dl_set_error();
  return -1;
}

static inline char* dlerror(void) {
  if (!zv_dl_has_error) return NULL;
  zv_dl_has_error = 0;
  return zv_dl_error;
}

#endif
