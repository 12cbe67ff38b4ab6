#!/usr/bin/env bash
# Installs every Debian package that building, testing, benchmarking and running the plug-in need.
# Idempotent: prints nothing and installs nothing when all packages are present.
set -euo pipefail

PACKAGES=(
  build-essential g++ g++-multilib cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  libhunspell-1.7-0 hunspell-nl
  libgtest-dev libgmock-dev libbenchmark-dev libpugixml-dev libnuspell-dev
  libxlsxwriter-dev libminizip-dev
  clang libclang-rt-14-dev clang-format-14
  iso-codes python3 xauth xvfb
)

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  SUDO="sudo"
fi
echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
