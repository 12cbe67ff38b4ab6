#!/usr/bin/env bash
# The plug-in shows exactly the eleven boundary functions and nothing else.
set -euo pipefail
plugin="$1"
expected="GetDeclareInfo GetDeclareName GetFirstFunction GetFirstResult GetFunctionName GetNextFunction GetNextResult ProcessBegin ProcessEnd ProcessSegment SetConfigFile"
actual=$(nm -D --defined-only "$plugin" | awk '{print $NF}' | sort | tr '\n' ' ' | sed 's/ $//')
if [ "$actual" != "$expected" ]; then
  echo "exported: $actual"
  echo "expected: $expected"
  exit 1
fi
nm -D --defined-only "$plugin" | awk '$2 != "T" { bad = 1; print "not a function: " $0 } END { exit bad }'
echo "exports: exactly the eleven boundary functions"
