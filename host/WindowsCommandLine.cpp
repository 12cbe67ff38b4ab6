/*
 * Gives the program its arguments as UTF-8 in argv form, and switches the console's output to
 * UTF-8 until the object is destroyed.
 */
#ifdef _WIN32
#include "WindowsCommandLine.h"

#include <windows.h>
#include <shellapi.h>

namespace qa {

std::string Utf8OfWide(const wchar_t* aText) {
  // With length -1 the count includes the NUL, so 1 means empty text and 0 a failure; both give an
  // empty string.
  const int n = WideCharToMultiByte(CP_UTF8, 0, aText, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string text(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, aText, -1, text.data(), n, nullptr, nullptr);
  text.resize(static_cast<std::size_t>(n - 1));
  return text;
}

TWindowsCommandLine::TWindowsCommandLine() {
  int count = 0;
  if (wchar_t** const wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 0; i < count; ++i) FArguments.push_back(Utf8OfWide(wide[i]));
    LocalFree(wide);
  }
  if (FArguments.empty()) FArguments.emplace_back("zorvik-qa");
  // Pointers are taken only once the list is complete, since a growing vector moves its strings
  // and would leave earlier pointers dangling.
  for (std::string& argument : FArguments) FPointers.push_back(argument.data());
  FPointers.push_back(nullptr);
  // Only a console has a code page; output to a file or pipe stays UTF-8 bytes as it is.
  const UINT before = GetConsoleOutputCP();
  if (before != 0 && before != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) FConsoleCodePage = before;
}

TWindowsCommandLine::~TWindowsCommandLine() {
  if (FConsoleCodePage != 0) SetConsoleOutputCP(FConsoleCodePage);
}

}  // namespace qa
#endif
