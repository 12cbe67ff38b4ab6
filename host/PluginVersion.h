#pragma once
// The version strings of a plug-in file: the block the build embeds in the library (an ELF section
// ".zv_version"), read from the file without loading it.

#include <string>
#include <utility>
#include <vector>

namespace qa {

// The (name, value) pairs of the block's string table, in the block's order; empty when the file
// has no readable block.
std::vector<std::pair<std::string, std::string>> PluginVersionStrings(const std::string& path);

}  // namespace qa
