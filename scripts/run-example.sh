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
  echo "The QA host stand-in is not built yet: nothing to run."; exit 0
fi
shopt -s nullglob
examples=(examples/*.xlf examples/*.xliff examples/*.po)
if [ ${#examples[@]} -eq 0 ]; then
  echo "No example project yet; the plug-in's declaration:"
  exec "$host" info
fi
"$host" info
echo
status=0
"$host" check --batch "${examples[@]}" || status=$?
# 1 means the check reported misspellings, which is what the example holds; 2 is an error.
[ "$status" -le 1 ]
