/*
 * Finds one named section in an ELF file by reading the file directly, then splits its contents
 * into name and value pairs. The header leads to the section table, the table to the section
 * names, and a name match to the bytes of the block. Sizes and offsets come from the file, so they
 * are checked on the way, and a file that does not fit yields an empty list or the pairs read so
 * far.
 */
#include "PluginVersion.h"

#include "FilePaths.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>

namespace qa {
namespace {

constexpr std::uint64_t kMaxBlock = 64 * 1024;
constexpr char kMagic[] = "ZVVRSRC1";
constexpr std::size_t kMagicSize = 8;

// Builds a little-endian number from its highest byte down: bytes 34 12 give 0x1234. There is no
// bounds check, so callers must first make sure that `width` bytes exist at `at`.
std::uint64_t Get(const std::string& bytes, std::uint64_t at, int width) {
  std::uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::uint64_t>(i)]);
  return value;
}

std::optional<std::string> ReadAt(std::ifstream& file, std::uint64_t at, std::uint64_t size) {
  // The limit of 1 MiB is tested before the buffer is allocated, so a wild size field costs no
  // memory.
  if (size > kMaxBlock * 16) return std::nullopt;
  std::string bytes(size, '\0');
  file.seekg(static_cast<std::streamoff>(at));
  if (!file.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
  return bytes;
}

// The named section of a little-endian ELF file, 32- or 64-bit.
std::optional<std::string> ElfSection(const std::string& path, const char* wanted) {
  std::ifstream file(FilePath(path), std::ios::binary);
  // A file that cannot be opened, or has fewer than 64 bytes, fails at this first read.
  const std::optional<std::string> h = ReadAt(file, 0, 64);
  if (!h || h->compare(0, 4, "\177ELF") != 0 || (*h)[5] != 1) return std::nullopt;
  const bool is64 = (*h)[4] == 2;
  const std::uint64_t shoff = is64 ? Get(*h, 40, 8) : Get(*h, 32, 4);
  const std::uint64_t entry = Get(*h, is64 ? 58 : 46, 2), count = Get(*h, is64 ? 60 : 48, 2);
  const std::uint64_t names = Get(*h, is64 ? 62 : 50, 2);
  // The minimum entry size keeps each field read by `section` inside the table.
  if (entry < (is64 ? 64u : 40u) || count == 0 || names >= count) return std::nullopt;
  const std::optional<std::string> table = ReadAt(file, shoff, entry * count);
  if (!table) return std::nullopt;
  struct TSection {
    std::uint64_t Name, Type, Offset, Size;
  };
  const auto section = [&](std::uint64_t i) {
    const std::uint64_t at = i * entry;
    return is64
               ? TSection{Get(*table, at, 4), Get(*table, at + 4, 4), Get(*table, at + 24, 8), Get(*table, at + 32, 8)}
               : TSection{Get(*table, at, 4), Get(*table, at + 4, 4), Get(*table, at + 16, 4), Get(*table, at + 20, 4)};
  };
  const TSection nameSection = section(names);
  const std::optional<std::string> text = ReadAt(file, nameSection.Offset, nameSection.Size);
  if (!text) return std::nullopt;
  for (std::uint64_t i = 0; i < count; ++i) {
    const TSection s = section(i);
    // A no-bits section occupies no space in the file, so there is nothing to read.
    if (s.Name >= text->size() || s.Type == 8 /* no bits */) continue;
    if (std::strcmp(text->c_str() + s.Name, wanted) != 0) continue;
    if (s.Size > kMaxBlock) return std::nullopt;
    return ReadAt(file, s.Offset, s.Size);
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> PluginVersionStrings(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> strings;
  const std::optional<std::string> block = ElfSection(path, ".zv_version");
  if (!block || block->compare(0, kMagicSize, kMagic) != 0) return strings;
  // Entries: a 2-byte key length (0 ends the block), the key, a 4-byte value length, the value.
  std::uint64_t at = kMagicSize;
  const std::string_view kStrings = "\\StringFileInfo\\";
  while (at + 2 <= block->size()) {
    const std::uint64_t keyLength = Get(*block, at, 2);
    at += 2;
    // The 4 covers the value length that follows the key, so the next read stays inside the block.
    if (keyLength == 0 || at + keyLength + 4 > block->size()) break;
    const std::string key = block->substr(at, keyLength);
    at += keyLength;
    const std::uint64_t valueLength = Get(*block, at, 4);
    at += 4;
    if (at + valueLength > block->size()) break;
    // A key such as \StringFileInfo\x\Name is listed as Name; other keys are skipped, but their
    // values are still stepped over.
    if (key.compare(0, kStrings.size(), kStrings) == 0)
      strings.emplace_back(key.substr(key.rfind('\\') + 1), block->substr(at, valueLength));
    at += valueLength;
  }
  return strings;
}

}  // namespace qa
