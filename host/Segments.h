#pragma once
// The segments the host reads from its input files, and the error that stops a read.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace qa {

enum class TSegmentKind : std::uint8_t { Tsv, Po, Xliff };

// Where a later line of the file begins inside a segment's target text.
struct TLineStart {
  std::size_t Offset;  // UTF-16 unit of the target
  int Line;            // 1-based line of the file
};

// A file name shared by all segments of the file.
using TFileName = std::shared_ptr<const std::string>;

// One translated segment and where it came from. Only segments with a target are kept.
struct TSegment {
  TFileName File;    // the file as named on the command line
  int Line = 0;      // 1-based line where the target text begins
  std::string Unit;  // XLIFF unit id (with the segment id when a unit has several); empty elsewhere
  std::u16string Source;
  std::u16string Target;
  TSegmentKind Kind = TSegmentKind::Tsv;
  std::string Context;                  // PO msgctxt (UTF-8); empty elsewhere
  std::vector<TLineStart> TargetLines;  // the lines after the first one that the target spans
  std::vector<std::string> Flags;       // PO flags of the entry ("c-format", "fuzzy", ...)

  bool HasFlag(const std::string& flag) const;
  // The file line of the target's UTF-16 unit `offset`.
  int LineAt(std::size_t offset) const;
};

using TSegments = std::vector<TSegment>;

// Bad input: the file, the 1-based line (0 when no line applies) and what is wrong.
class EInputError : public std::runtime_error {
public:
  EInputError(std::string file, int line, const std::string& message)
      : std::runtime_error(message), FFile(std::move(file)), FLine(line) {}
  const std::string& File() const { return FFile; }
  int Line() const { return FLine; }
  // "FILE:LINE: message", or "FILE: message" without a line, with control characters made visible.
  std::string Describe() const;

private:
  std::string FFile;
  int FLine;
};

}  // namespace qa
