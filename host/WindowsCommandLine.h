#pragma once
// Windows hands a program's main its arguments in the ANSI code page, which has no room for most
// letters (a folder "Документы" arrives as "?????????"). The program reads the wide command line
// instead, as UTF-8, the encoding of all its text; and the console it writes to is set to show
// UTF-8 for as long as the program runs.
#ifdef _WIN32

#include <string>
#include <vector>

namespace qa {

class TWindowsCommandLine {
public:
  TWindowsCommandLine();
  ~TWindowsCommandLine();
  TWindowsCommandLine(const TWindowsCommandLine&) = delete;
  TWindowsCommandLine& operator=(const TWindowsCommandLine&) = delete;

  int Count() const { return static_cast<int>(FArguments.size()); }
  // argv-style: Count() arguments and a null pointer.
  char** Arguments() { return FPointers.data(); }

private:
  std::vector<std::string> FArguments;
  std::vector<char*> FPointers;
  unsigned FConsoleCodePage = 0;  // the console's output code page before, 0 when none was changed
};

// The wide text as UTF-8.
std::string Utf8OfWide(const wchar_t* aText);

}  // namespace qa

#endif
