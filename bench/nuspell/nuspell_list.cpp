// nuspell_list: lists the words of a text that a dictionary does not know, one a line, on
// libnuspell's API: the side the cold benchmark measures the whole host against.
//
//   nuspell_list DICTIONARY.aff [TEXT]    (the text from standard input without TEXT)
//
// A word is a run of letters, digits and apostrophes between other characters, as a spelling
// tool's list mode reads plain text.

#include <nuspell/dictionary.hxx>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace {

bool InWord(UChar32 c) { return c == '\'' || c == 0x2019 || u_isalnum(c); }

void ListUnknown(const nuspell::Dictionary& dict, std::string_view line, std::string& out) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(line.data());
  const auto n = static_cast<std::int32_t>(line.size());
  std::int32_t i = 0;
  while (i < n) {
    std::int32_t begin = i;
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (!InWord(c)) continue;
    std::int32_t end = i;
    while (i < n) {
      U8_NEXT(s, i, n, c);
      if (!InWord(c)) break;
      end = i;
    }
    const std::string_view word = line.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
    if (!dict.spell(word)) {
      out.append(word);
      out.push_back('\n');
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: nuspell_list DICTIONARY.aff [TEXT]\n");
    return 2;
  }
  nuspell::Dictionary dict;
  try {
    dict.load_aff_dic(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nuspell_list: %s\n", e.what());
    return 2;
  }
  std::ifstream file;
  if (argc == 3) {
    file.open(argv[2], std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "nuspell_list: cannot read %s\n", argv[2]);
      return 2;
    }
  }
  std::istream& in = argc == 3 ? file : std::cin;
  std::string line, out;
  while (std::getline(in, line)) ListUnknown(dict, line, out);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
