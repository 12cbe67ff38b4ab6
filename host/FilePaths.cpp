/*
 * Converts the host's path text to filesystem paths and back, and opens files from it.
 */
#include "FilePaths.h"

#include <fcntl.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

namespace qa {

std::filesystem::path FilePath(const std::string& aPath) {
#ifdef _WIN32
  // The char8_t units make the constructor decode UTF-8; a plain string would be read as ANSI.
  return std::filesystem::path(std::u8string(aPath.begin(), aPath.end()));
#else
  return std::filesystem::path(aPath);
#endif
}

std::string PathText(const std::filesystem::path& aPath) {
#ifdef _WIN32
  const std::u8string text = aPath.u8string();
  return std::string(text.begin(), text.end());
#else
  return aPath.string();
#endif
}

int OpenFile(const std::string& aPath, int aFlags) {
#ifdef _WIN32
  // Without _O_BINARY the runtime's default text mode would alter line ends.
  return ::_wopen(FilePath(aPath).c_str(), aFlags | _O_BINARY);
#else
  return ::open(aPath.c_str(), aFlags);
#endif
}

}  // namespace qa
