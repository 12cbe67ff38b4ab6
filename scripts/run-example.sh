#!/usr/bin/env bash
# Sets everything up, builds the plug-in and the host, and runs a batch spell check over the bundled
# Dutch example project (the results are the example's genuine misspellings).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"${JOBS:-$(nproc)}" >/dev/null
host=build/host/zorvik-qa
if [ ! -x "$host" ]; then
  echo "run-example: the QA host stand-in $host was not built" >&2; exit 1
fi
shopt -s nullglob
examples=(examples/*.xlf examples/*.xliff examples/*.po)
if [ ${#examples[@]} -eq 0 ]; then
  echo "run-example: no example project in examples/" >&2; exit 1
fi
"$host" info
echo
status=0
"$host" check --batch "${examples[@]}" || status=$?
# 1 means the check reported misspellings, which is what the example holds; 2 is an error.
[ "$status" -le 1 ]
