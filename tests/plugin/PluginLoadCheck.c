/* Loads the built plug-in as the host does, through dlopen and the plain export names, and checks
 * the declaration, the enumeration and the answers to invalid function numbers. Plain C with its
 * own copies of the records, so it sees only the binary interface. */
#include <dlfcn.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#pragma pack(push, 1)
typedef struct {
  uint16_t StructVersion;
  uint16_t Description[256];
  uint16_t Keywords[256];
  uint16_t Version;
  uint16_t SourceLang;
  uint16_t TargetLang;
  int32_t AllowsUnicode;
  int32_t AllowsAnsi;
} DeclareInfo;

typedef struct {
  const char* Source;
  const char* Target;
  const uint16_t* WSource;
  const uint16_t* WTarget;
  void* SegId;
} SegmentInfo;
#pragma pack(pop)

/* The exports are stdcall on 32-bit x86, as the host calls them. */
#if defined(__i386__)
#define CALL __attribute__((stdcall))
#else
#define CALL
#endif
typedef const uint16_t*(CALL* GetDeclareNameFn)(void);
typedef const DeclareInfo*(CALL* GetDeclareInfoFn)(void);
typedef int32_t(CALL* EnumFn)(void);
typedef const char*(CALL* GetFunctionNameFn)(int32_t);
typedef void(CALL* SetConfigFileFn)(const char*);
typedef void(CALL* ProcessBeginFn)(int32_t, void*);
typedef void*(CALL* ProcessSegmentFn)(int32_t, SegmentInfo);
typedef void(CALL* ProcessEndFn)(int32_t);
typedef void*(CALL* ResultFn)(int32_t);

static int failures = 0;

#define CHECK(cond)                                                            \
  do {                                                                         \
    if (!(cond)) {                                                             \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                              \
    }                                                                          \
  } while (0)

/* Compares a NUL-terminated UTF-16 text with an ASCII one, terminator included. */
static int WideEquals(const uint16_t* wide, const char* ascii) {
  size_t i = 0;
  if (!wide) return 0;
  for (; ascii[i]; ++i)
    if (wide[i] != (unsigned char)ascii[i]) return 0;
  return wide[i] == 0;
}

static int AllZero(const uint16_t* text, size_t from, size_t count) {
  for (size_t i = from; i < count; ++i)
    if (text[i] != 0) return 0;
  return 1;
}

static void* Sym(void* lib, const char* name) {
  void* p = dlsym(lib, name);
  if (!p) {
    fprintf(stderr, "missing export %s\n", name);
    ++failures;
  }
  return p;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s plugin.so\n", argv[0]);
    return 2;
  }
  /* Under the sanitizers the module stays mapped after dlclose: LeakSanitizer cannot see pointers
   * held in an unmapped module and reports the Qt runtime's small per-module allocation as a leak.
   * Unloading still runs at exit then. */
  const char* sanitized = getenv("ZV_SANITIZED");
  const int keep = sanitized && (strcmp(sanitized, "ON") == 0 || strcmp(sanitized, "1") == 0);
  void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL | (keep ? RTLD_NODELETE : 0));
  if (!lib) {
    fprintf(stderr, "dlopen: %s\n", dlerror());
    return 1;
  }
  GetDeclareNameFn getDeclareName = (GetDeclareNameFn)Sym(lib, "GetDeclareName");
  GetDeclareInfoFn getDeclareInfo = (GetDeclareInfoFn)Sym(lib, "GetDeclareInfo");
  EnumFn getFirstFunction = (EnumFn)Sym(lib, "GetFirstFunction");
  EnumFn getNextFunction = (EnumFn)Sym(lib, "GetNextFunction");
  GetFunctionNameFn getFunctionName = (GetFunctionNameFn)Sym(lib, "GetFunctionName");
  SetConfigFileFn setConfigFile = (SetConfigFileFn)Sym(lib, "SetConfigFile");
  ProcessBeginFn processBegin = (ProcessBeginFn)Sym(lib, "ProcessBegin");
  ProcessSegmentFn processSegment = (ProcessSegmentFn)Sym(lib, "ProcessSegment");
  ProcessEndFn processEnd = (ProcessEndFn)Sym(lib, "ProcessEnd");
  ResultFn getFirstResult = (ResultFn)Sym(lib, "GetFirstResult");
  ResultFn getNextResult = (ResultFn)Sym(lib, "GetNextResult");
  if (failures) return 1;

  /* The declaration's names and record. */
  CHECK(WideEquals(getDeclareName(), "Spellcheck"));
  CHECK(getDeclareName() == getDeclareName());
  const DeclareInfo* info = getDeclareInfo();
  CHECK(info != NULL);
  CHECK(info == getDeclareInfo());
  if (info) {
    CHECK(info->StructVersion == 0);
    CHECK(WideEquals(info->Description, "Spell checker"));
    CHECK(AllZero(info->Description, strlen("Spell checker"), 256));
    CHECK(WideEquals(info->Keywords, "Spelling, spell check"));
    CHECK(info->Version == 0 && info->SourceLang == 0 && info->TargetLang == 0);
    CHECK(info->AllowsUnicode == 0);
    CHECK((uint32_t)info->AllowsAnsi == 0xFFFFFFFFu);
  }

  /* Enumeration: nothing before the first call, then function 1 and nothing more. */
  CHECK(getNextFunction() == 0);
  CHECK(getFirstFunction() == 1);
  CHECK(getNextFunction() == 0);
  CHECK(getNextFunction() == 0);
  CHECK(getFirstFunction() == 1);
  CHECK(getNextFunction() == 0);

  /* Names: function 1 is Dutch; invalid numbers give an empty text, never nil. */
  CHECK(getFunctionName(1) && strcmp(getFunctionName(1), "Dutch") == 0);
  const int32_t invalid[] = {0, 2, -1, 1000, INT32_MIN, INT32_MAX};
  for (size_t i = 0; i < sizeof invalid / sizeof invalid[0]; ++i) {
    const char* name = getFunctionName(invalid[i]);
    CHECK(name != NULL && name[0] == '\0');
  }

  /* The run exports give nil for invalid numbers and do nothing. */
  static const uint16_t wide[] = {'h', 'u', 'i', 's', 0};
  SegmentInfo seg = {"huis", "huis", wide, wide, (void*)0x1234};
  for (size_t i = 0; i < sizeof invalid / sizeof invalid[0]; ++i) {
    processBegin(invalid[i], NULL);
    CHECK(processSegment(invalid[i], seg) == NULL);
    CHECK(getFirstResult(invalid[i]) == NULL);
    CHECK(getNextResult(invalid[i]) == NULL);
    processEnd(invalid[i]);
  }

  /* The configuration file name may be set, and cleared with nil. */
  setConfigFile("C:\\config\\zorvik.xml");
  setConfigFile(NULL);

  /* A run of function 1 over one correctly spelt segment gives no results. */
  processBegin(1, NULL);
  CHECK(processSegment(1, seg) == NULL);
  CHECK(getFirstResult(1) == NULL);
  CHECK(getNextResult(1) == NULL);
  processEnd(1);

  /* The record and name survive all of this unchanged. */
  CHECK(getDeclareInfo() == info);
  CHECK(WideEquals(getDeclareName(), "Spellcheck"));

  if (dlclose(lib) != 0) {
    fprintf(stderr, "dlclose: %s\n", dlerror());
    ++failures;
  }
  if (failures) {
    fprintf(stderr, "%d check(s) failed\n", failures);
    return 1;
  }
  printf("plug-in boundary: all checks passed\n");
  return 0;
}
