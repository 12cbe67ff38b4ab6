#!/usr/bin/env bash
# Compiles the boundary records for 32-bit x86, where static assertions pin every width and offset
# of the host's binary interface and the stdcall convention of the exports.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f tests/plugin/Abi32Check.cpp ]; then
  echo "abi32: tests/plugin/Abi32Check.cpp is missing" >&2; exit 1
fi
g++ -m32 -std=c++20 -Wall -Wextra -Werror -fsyntax-only -Isrc tests/plugin/Abi32Check.cpp
echo "abi32: record layout and calling convention hold for 32-bit x86"
