#pragma once
// The segments the host reads from its input files, and the error that stops a read.

#include <stdexcept>
#include <string>
#include <vector>

namespace qa {

// One translated segment and where it came from. Only segments with a target are kept.
struct TSegment {
  std::string File;      // the file as named on the command line
  int Line = 0;          // 1-based line of the target text
  std::string Unit;      // XLIFF unit id (with the segment id when a unit has several); empty elsewhere
  std::u16string Source;
  std::u16string Target;
};

using TSegments = std::vector<TSegment>;

// Bad input: the file, the 1-based line (0 when no line applies) and what is wrong.
class InputError : public std::runtime_error {
public:
  InputError(std::string file, int line, const std::string& message)
      : std::runtime_error(message), fFile(std::move(file)), fLine(line) {}
  const std::string& File() const { return fFile; }
  int Line() const { return fLine; }
  // "FILE:LINE: message", or "FILE: message" without a line.
  std::string Describe() const;

private:
  std::string fFile;
  int fLine;
};

}  // namespace qa
