#pragma once
// The host's paths are text of its command line: on Windows UTF-8 (main reads the wide command
// line), so that a file or plug-in whose path has letters outside the ANSI code page can be opened;
// on POSIX systems the bytes as given. Every file of the host is opened through these.

#include <filesystem>
#include <string>

namespace qa {

std::filesystem::path FilePath(const std::string& aPath);
// The path as the host's text (UTF-8 on Windows).
std::string PathText(const std::filesystem::path& aPath);
// open(2) of the path; -1 with errno set on failure.
int OpenFile(const std::string& aPath, int aFlags);

}  // namespace qa
