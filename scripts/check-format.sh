#!/usr/bin/env bash
# Checks that every C and C++ file of the project is laid out as .clang-format says, and lists the
# ones that are not (exit 1). With --fix it formats them in place instead.
# Only clang-format 14 is used: other versions lay out some constructs differently.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
case "${1:-}" in
  "") ;;
  --fix) fix=1 ;;
  *) echo "usage: $0 [--fix]" >&2; exit 2 ;;
esac

CLANG_FORMAT=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null 2>&1 &&
     "$candidate" --version | grep -q 'clang-format version 14\.'; then
    CLANG_FORMAT=$candidate
    break
  fi
done
if [ -z "$CLANG_FORMAT" ]; then
  echo "check-format: clang-format 14 not found (scripts/setup.sh installs clang-format-14)" >&2
  exit 2
fi

FOLDERS=(src host tests bench fuzz tools)
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- "${FOLDERS[@]/%//*.h}" "${FOLDERS[@]/%//*.cpp}" "${FOLDERS[@]/%//*.c}")
else
  mapfile -t files < <(find "${FOLDERS[@]}" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) | sort)
fi

if [ "$fix" -eq 1 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -r -n 16 -P "${JOBS:-$(nproc)}" "$CLANG_FORMAT" -i --style=file
  exit 0
fi

# Each file whose formatted text differs from what is on disk, one name a line.
export CLANG_FORMAT
mapfile -t differ < <(printf '%s\0' "${files[@]}" | xargs -0 -r -n 16 -P "${JOBS:-$(nproc)}" bash -c '
  for f; do "$CLANG_FORMAT" --style=file "$f" | cmp -s - "$f" || echo "$f"; done' _ | sort)
if [ ${#differ[@]} -gt 0 ]; then
  echo "check-format: ${#differ[@]} of ${#files[@]} files differ from .clang-format (scripts/check-format.sh --fix formats them):" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted as .clang-format says"
