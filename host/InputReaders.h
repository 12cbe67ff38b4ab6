#pragma once
// Readers of the host's input files: XLIFF 1.2 and 2.x, gettext PO, and TSV (source TAB target).
// Each returns the segments that have a target, in file order, or throws EInputError with the file
// and line of the first fault; a file with a fault yields no segments at all.

#include "Segments.h"
#include "platform/Utf16Bytes.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qa {

enum class TInputFormat { Xliff, Po, Tsv };

// Told the number of segments read so far from the file, every kProgressStep segments, for a
// progress line on large inputs.
using TReadProgress = std::function<void(std::size_t)>;
constexpr std::size_t kProgressStep = 1000;

// "xliff", "po" or "tsv" (also "xlf"); nothing for another name.
std::optional<TInputFormat> ParseInputFormat(std::string_view name);
// The format by the file's extension: .xlf/.xliff, .po/.pot, .tsv/.tab; nothing when unknown.
std::optional<TInputFormat> FormatOfExtension(const std::string& path);

TSegments ReadXliff(std::string bytes, const std::string& file, const TReadProgress& progress = {});
TSegments ReadPo(std::string_view bytes, const std::string& file, const TReadProgress& progress = {});
TSegments ReadTsv(std::string_view bytes, const std::string& file, const TReadProgress& progress = {});

// The largest input file read: a bigger one is refused before it is read.
constexpr std::size_t kMaxInputBytes = std::size_t(1) << 30;
// The name that stands for standard input (which needs a format given).
constexpr const char* kStandardInput = "-";

// Reads a file (or standard input, "-") in the given format, or in the format of its extension
// when none is given. A file that is not a plain file, or larger than kMaxInputBytes, is refused;
// running out of memory is reported as an EInputError too.
TSegments ReadInputFile(const std::string& path, std::optional<TInputFormat> format,
                        const TReadProgress& progress = {});

// How often `needle` stands in `bytes`: what a reader reserves room for, so that the segment list
// never grows by doubling (and copying) on large inputs.
std::size_t CountOf(std::string_view bytes, std::string_view needle);

// The text without the UTF-8 byte-order mark it may begin with (the PO and TSV readers take UTF-8
// and 8-bit code pages only: another mark is left for the text to refuse).
inline std::string_view WithoutUtf8Mark(std::string_view bytes) {
  const platform::TByteOrderMark mark = platform::SniffByteOrderMark(bytes);
  return mark.Encoding == platform::TMarkedEncoding::Utf8 ? bytes.substr(mark.Length) : bytes;
}

// The lines of a text file, numbered from 1, each without its "\n" or "\r\n"; a UTF-8 byte-order
// mark at the start is dropped.
class TLineReader {
public:
  explicit TLineReader(std::string_view bytes) : FRest(WithoutUtf8Mark(bytes)) {}
  // The next line, or nothing at the end of the text (a last line without a line end is a line).
  std::optional<std::string_view> Next() {
    if (FRest.empty()) return std::nullopt;
    ++FLine;
    const std::size_t end = FRest.find('\n');
    std::string_view text = FRest.substr(0, end);
    FRest.remove_prefix(end == std::string_view::npos ? FRest.size() : end + 1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return text;
  }
  // The 1-based number of the line that Next() returned last.
  int Line() const { return FLine; }
  // What is left to read.
  std::string_view Rest() const { return FRest; }

private:
  std::string_view FRest;
  int FLine = 0;
};

// Calls `progress` when `count` has reached another step.
inline void ReportProgress(const TReadProgress& progress, std::size_t count) {
  if (progress && count % kProgressStep == 0) progress(count);
}

}  // namespace qa
