#!/usr/bin/env bash
# Builds the plug-in folder for 32-bit Windows (build-windows/plugin/) and zorvik-qa.exe, all from
# Debian's packages and source packages: mingw-w64, a static Qt cross-built from Debian's qt6-base
# source, Hunspell, zlib, libxlsxwriter and pugixml from their Debian sources.
#
#   scripts/build-windows.sh           build the plug-in folder for Windows
#   scripts/build-windows.sh --check   build it, check its exports and run the checks under wine
#
# The cross-built libraries are cached per user (ZV_WINDOWS_CACHE, default
# ${XDG_CACHE_HOME:-~/.cache}/zorvik-windows), each keyed by its version, options and patches, so a
# later run only rebuilds the plug-in. ZV_QT_JOBS (default 6) and ZV_JOBS (default 4) bound the
# parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
WIN="$ROOT/scripts/windows"
CHECK=0
for arg in "$@"; do
  case "$arg" in
    --check) CHECK=1 ;;
    *) echo "usage: $0 [--check]" >&2; exit 2 ;;
  esac
done

CACHE=${ZV_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorvik-windows}
CORES=$(nproc)
QT_JOBS=${ZV_QT_JOBS:-$(( CORES < 6 ? CORES : 6 ))}
JOBS=${ZV_JOBS:-$(( CORES < 4 ? CORES : 4 ))}
BUILD="$ROOT/build-windows"
TRIPLE=i686-w64-mingw32
CC="$TRIPLE-gcc-posix"
CXX="$TRIPLE-g++-posix"
QT_VERSION=6.4.2+dfsg-10
mkdir -p "$CACHE/src"

log() { echo "== windows: $*" >&2; }
now() { date +%s; }
T0=$(now)

# ---- packages ---------------------------------------------------------------------------------------
PACKAGES=(mingw-w64-tools g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
          wine wine32 dpkg-dev cmake ninja-build qt6-base-dev qt6-base-dev-tools libgtest-dev
          hunspell-nl xvfb xauth imagemagick
          # wine's display driver (winex11) for 32-bit programs
          libx11-6:i386 libxext6:i386 libxrender1:i386 libxrandr2:i386 libxi6:i386 libxcursor1:i386
          libxinerama1:i386 libxcomposite1:i386 libxfixes3:i386 libfreetype6:i386 libfontconfig1:i386)
install_packages() {
  local missing=() p status
  for p in "${PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing+=("$p")
  done
  local need_src=0
  apt-get indextargets --no-release-info 'Identifier: Sources' 2>/dev/null | grep -q . || need_src=1
  [ ${#missing[@]} -eq 0 ] && [ $need_src -eq 0 ] && return 0
  local SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "windows: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    SUDO="sudo"
  fi
  # wine32 is an i386 package; the sources of Qt, Hunspell and the small libraries come as Debian
  # source packages.
  dpkg --print-foreign-architectures | grep -qx i386 || $SUDO dpkg --add-architecture i386
  if [ $need_src -eq 1 ]; then
    local codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$codename" "$codename" | $SUDO tee /etc/apt/sources.list.d/zorvik-deb-src.sources >/dev/null
  fi
  log "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq >/dev/null
  [ ${#missing[@]} -eq 0 ] || $SUDO apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}" >/dev/null
}

# Unpacks one Debian source package into $CACHE/src and prints its folder.
source_package() {
  local spec=$1 name=${1%%=*} dir
  dir=$(find "$CACHE/src" -maxdepth 1 -type d -name "$name-[0-9]*" | sort | tail -1)
  if [ -z "$dir" ]; then
    (cd "$CACHE/src" && apt-get source -qq "$spec" >/dev/null 2>&1) || { echo "windows: apt-get source $spec failed" >&2; exit 1; }
    dir=$(find "$CACHE/src" -maxdepth 1 -type d -name "$name-[0-9]*" | sort | tail -1)
  fi
  [ -n "$dir" ] || { echo "windows: no source folder for $spec" >&2; exit 1; }
  echo "$dir"
}

# A cache key over the given words and files.
# A cache key over the given words and files (a file counts by its name and content, not its folder).
cache_key() {
  local a
  for a in "$@"; do
    if [ -f "$a" ]; then basename "$a"; cat "$a"; else printf '%s\n' "$a"; fi
  done | sha256sum | cut -c1-16
}

# ---- Qt: static, for i686-w64-mingw32, with Debian's own Qt as the host tools -----------------------
QT_OPTIONS=(
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  -DQT_BUILD_BENCHMARKS=OFF -DFEATURE_static_runtime=ON
  -DFEATURE_icu=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF
  -DFEATURE_vulkan=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DFEATURE_zstd=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_doubleconversion=OFF -DFEATURE_sql_sqlite=OFF
  # Debian's source has no src/3rdparty/wintab. DirectWrite is compiled only with direct2d on.
  -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=ON -DFEATURE_dynamicgl=OFF
  -DFEATURE_pkg_config=OFF -DFEATURE_optimize_size=ON
)
QT_PATCHES=("$WIN/qt-collator-sortkey.patch")
build_qt() {
  QT_PREFIX="$CACHE/qt-$(cache_key "$QT_VERSION" "${QT_OPTIONS[@]}" "$WIN/mingw-i686.cmake" "${QT_PATCHES[@]}")"
  [ -f "$QT_PREFIX/.complete" ] && { log "Qt $QT_VERSION from the cache ($QT_PREFIX)"; return 0; }
  local src work
  src=$(source_package "qt6-base=$QT_VERSION")
  work="$CACHE/qt-work"
  rm -rf "$work" "$QT_PREFIX"
  mkdir -p "$work"
  log "Qt $QT_VERSION: patching a copy of the source"
  cp -a "$src" "$work/src"
  local p
  for p in "${QT_PATCHES[@]}"; do patch -d "$work/src" -p1 -s <"$p"; done
  log "Qt $QT_VERSION: configuring (static, $TRIPLE)"
  local t=$(now)
  cmake -S "$work/src" -B "$work/build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$WIN/mingw-i686.cmake" -DCMAKE_INSTALL_PREFIX="$QT_PREFIX" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -print-multiarch)/cmake" \
    "${QT_OPTIONS[@]}" >"$work/configure.log" 2>&1 || { tail -40 "$work/configure.log" >&2; exit 1; }
  log "Qt configured in $(( $(now) - t )) s; building with -j$QT_JOBS"
  t=$(now)
  cmake --build "$work/build" -j"$QT_JOBS" >"$work/build.log" 2>&1 || { tail -40 "$work/build.log" >&2; exit 1; }
  cmake --install "$work/build" >"$work/install.log" 2>&1 || { tail -20 "$work/install.log" >&2; exit 1; }
  log "Qt built in $(( $(now) - t )) s"
  touch "$QT_PREFIX/.complete"
  rm -rf "$work"
}

# ---- the libraries beside Qt ------------------------------------------------------------------------
# Hunspell as libhunspell.dll (the plug-in loads it at run time), static zlib, libxlsxwriter (the
# workbook export), pugixml (the host) and GoogleTest (the checks), all from Debian sources.
DEPS_PATCHES=("$WIN/hunspell-wide-paths.patch")

# Compiles sources in parallel into OUT_DIR: compile_objects OUT_DIR COMPILER FLAGS... -- SOURCES...
compile_objects() {
  local dir=$1 compiler=$2; shift 2
  local flags=() src
  while [ "$1" != "--" ]; do flags+=("$1"); shift; done; shift
  mkdir -p "$dir"
  for src in "$@"; do
    "$compiler" "${flags[@]}" -c "$src" -o "$dir/$(basename "$src").o" &
    [ "$(jobs -rp | wc -l)" -lt "$JOBS" ] || wait -n
  done
  wait
}

# A static library of the sources: static_lib OUT.a COMPILER FLAGS... -- SOURCES...
static_lib() {
  local out=$1 dir
  shift
  dir=$(mktemp -d "$CACHE/obj.XXXXXX")
  compile_objects "$dir" "$@"
  "$TRIPLE-ar" rcs "$out" "$dir"/*.o
  rm -rf "$dir"
}

build_deps() {
  local hunspell zlib xlsx pugi
  hunspell=$(source_package hunspell); zlib=$(source_package zlib); xlsx=$(source_package libxlsxwriter)
  pugi=$(source_package pugixml)
  DEPS_PREFIX="$CACHE/deps-$(cache_key "$(basename "$hunspell")" "$(basename "$zlib")" "$(basename "$xlsx")" \
    "$(basename "$pugi")" "$(dpkg-query -W -f='${Version}' libgtest-dev)" minizip "$WIN/mingw-i686.cmake" "${DEPS_PATCHES[@]}")"
  [ -f "$DEPS_PREFIX/.complete" ] && { log "libraries from the cache ($DEPS_PREFIX)"; return 0; }
  local t=$(now) work="$CACHE/deps-work"
  rm -rf "$DEPS_PREFIX" "$work"
  mkdir -p "$DEPS_PREFIX"/{bin,lib,include} "$work"

  log "Hunspell: libhunspell.dll"
  cp -a "$hunspell/src/hunspell" "$work/hunspell"
  patch -d "$work/hunspell" -p1 -s <"$WIN/hunspell-wide-paths.patch"
  sed 's/@HAVE_VISIBILITY@/0/' "$work/hunspell/hunvisapi.h.in" >"$work/hunspell/hunvisapi.h"
  # Everything static but the Windows system DLLs; stripped.
  compile_objects "$work/hunspell-obj" "$CXX" -O2 -std=c++11 -DBUILDING_LIBHUNSPELL -I"$work/hunspell" -- \
    "$work"/hunspell/*.cxx
  "$CXX" -shared -static -s "$work"/hunspell-obj/*.o -o "$DEPS_PREFIX/bin/libhunspell.dll"

  log "zlib, libxlsxwriter, pugixml (static)"
  static_lib "$DEPS_PREFIX/lib/libz.a" "$CC" -O2 -- \
    "$zlib"/{adler32,compress,crc32,deflate,gzclose,gzlib,gzread,gzwrite,infback,inffast,inflate,inftrees,trees,uncompr,zutil}.c
  cp "$zlib"/zlib.h "$zlib"/zconf.h "$DEPS_PREFIX/include/"
  cmake -S "$xlsx" -B "$work/xlsx" -G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$WIN/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$DEPS_PREFIX" -DBUILD_SHARED_LIBS=OFF \
    -DZLIB_INCLUDE_DIR="$DEPS_PREFIX/include" -DZLIB_LIBRARY="$DEPS_PREFIX/lib/libz.a" \
    -DUSE_SYSTEM_MINIZIP=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF >"$work/xlsx.log" 2>&1 \
    && cmake --build "$work/xlsx" -j"$JOBS" >>"$work/xlsx.log" 2>&1 && cmake --install "$work/xlsx" >>"$work/xlsx.log" 2>&1 \
    || { tail -30 "$work/xlsx.log" >&2; exit 1; }
  static_lib "$DEPS_PREFIX/lib/libpugixml.a" "$CXX" -O2 -std=c++17 -- "$pugi/src/pugixml.cpp"
  cp "$pugi"/src/pugixml.hpp "$pugi"/src/pugiconfig.hpp "$DEPS_PREFIX/include/"

  # The office export's tests read the written documents back with minizip (zlib's contrib).
  static_lib "$DEPS_PREFIX/lib/libminizip.a" "$CC" -O2 -I"$DEPS_PREFIX/include" -- "$zlib"/contrib/minizip/{ioapi,unzip}.c
  mkdir -p "$DEPS_PREFIX/include/minizip"
  cp "$zlib"/contrib/minizip/{ioapi,unzip,crypt}.h "$DEPS_PREFIX/include/minizip/"

  log "GoogleTest (static)"
  cmake -S /usr/src/googletest -B "$work/gtest" -G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$WIN/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$DEPS_PREFIX" -DBUILD_SHARED_LIBS=OFF \
    >"$work/gtest.log" 2>&1 && cmake --build "$work/gtest" -j"$JOBS" >>"$work/gtest.log" 2>&1 \
    && cmake --install "$work/gtest" >>"$work/gtest.log" 2>&1 || { tail -30 "$work/gtest.log" >&2; exit 1; }
  log "libraries built in $(( $(now) - t )) s"
  touch "$DEPS_PREFIX/.complete"
  rm -rf "$work"
}

# ---- the plug-in folder and zorvik-qa.exe -----------------------------------------------------------
EXPORTS=(GetDeclareInfo GetDeclareName GetFirstFunction GetFirstResult GetFunctionName GetNextFunction
         GetNextResult ProcessBegin ProcessEnd ProcessSegment SetConfigFile)
PLUGIN="$BUILD/plugin/ZorvikQASpellerH_nl_NL.dll"

build_plugin() {
  log "the plug-in for Windows (build-windows/)"
  local t=$(now)
  export ZV_WINDOWS_PREFIXES="$QT_PREFIX:$DEPS_PREFIX"
  mkdir -p "$BUILD"
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$WIN/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$QT_PREFIX;$DEPS_PREFIX" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -print-multiarch)/cmake" \
    -DZV_HUNSPELL_LIBRARY="$DEPS_PREFIX/bin/libhunspell.dll" -DZV_BENCH=OFF -DZV_TESTS="$CHECK" \
    >"$BUILD/configure.log" 2>&1 || { tail -40 "$BUILD/configure.log" >&2; exit 1; }
  cmake --build "$BUILD" -j"$JOBS" >"$BUILD/build.log" 2>&1 || { grep -B2 -A12 -m5 'error' "$BUILD/build.log" >&2 || tail -40 "$BUILD/build.log" >&2; exit 1; }
  "$TRIPLE-strip" "$PLUGIN" "$BUILD/host/zorvik-qa.exe"
  log "built in $(( $(now) - t )) s: $(du -h "$PLUGIN" | cut -f1) plug-in DLL, $(du -sh "$BUILD/plugin" | cut -f1) plug-in folder"
}

# Exactly the eleven boundary functions, under their plain names; and only Windows' own DLLs.
check_exports() {
  local actual expected
  actual=$("$TRIPLE-objdump" -p "$PLUGIN" | awk '/\[Ordinal\/Name Pointer\] Table/ {on = 1; next} on && /^[ \t]*\[/ {print $NF} on && /^$/ {on = 0}' | sort | tr '\n' ' ')
  expected="$(printf '%s\n' "${EXPORTS[@]}" | sort | tr '\n' ' ')"
  # Qt marks its qt_startup_hook for export in its own code: the one name beyond ours.
  actual=$(echo "$actual" | sed 's/qt_startup_hook //')
  if [ "$actual" != "$expected" ]; then
    echo "windows: the DLL exports: $actual" >&2
    echo "windows: expected:        $expected" >&2
    exit 1
  fi
  local dlls
  dlls=$("$TRIPLE-objdump" -p "$PLUGIN" | awk '/DLL Name:/ {print tolower($3)}' | sort -u | tr '\n' ' ')
  for dll in $dlls; do
    case "$dll" in
      lib*|qt*|*mingw*|*stdc++*|*gcc*|*pthread*) echo "windows: the DLL needs $dll" >&2; exit 1 ;;
    esac
  done
  log "exports: exactly the eleven boundary functions; imports only: $dlls"
}

install_packages
build_qt
build_deps
build_plugin
[ $CHECK -eq 1 ] || { log "done in $(( $(now) - T0 )) s: $BUILD/plugin"; exit 0; }
check_exports

# ---- the checks under wine ---------------------------------------------------------------------------
EXAMPLE_MISSPELLINGS="gebruiikers instelllingen opgeslaagen verbindnig wachtwrood"
winpath() { winepath -w "$1" 2>/dev/null; }
# The review dialog of an interactive check, photographed: it must be up (the run waits for the
# user) and show more than an empty screen. Every wine program of the run starts inside the virtual
# display, or wine's desktop of this prefix would have no display driver.
review_screenshot() {
  local shot="$BUILD/review-dialog.png"
  rm -f "$shot"
  # Up to ZV_REVIEW_WAIT seconds for the dialog to be drawn: a shot every 5 s until one shows more
  # than a blank screen, while the run is still up (waiting for the user).
  (cd "$ROOT" && xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
     wine "$1" check --plugin "$(winepath -w "$2")" "examples\routewijzer.nl.xlf" >/dev/null 2>&1 &
     run=$!
     shown=1
     for _ in $(seq 1 $(( ${ZV_REVIEW_WAIT:-120} / 5 ))); do
       sleep 5
       kill -0 $run 2>/dev/null || break
       import -window root "$3" 2>/dev/null || continue
       if [ "$(identify -format %k "$3" 2>/dev/null || echo 0)" -gt 16 ]; then
         sleep 5; import -window root "$3" 2>/dev/null; shown=0; break  # once more, settled
       fi
     done
     wineserver -k
     exit $shown' _ "$BUILD/host/zorvik-qa.exe" "$PLUGIN" "$shot") || {
    echo "windows: the interactive run showed no review dialog (see $shot)" >&2
    return 1
  }
}

run_wine_checks() {
  export WINEPREFIX="$BUILD/wine" WINEARCH=win32 WINEDEBUG=-all
  local t=$(now) failed=0 dll
  # A prefix of its own for every check run: no settings or files of an earlier run.
  rm -rf "$WINEPREFIX"
  (unset DISPLAY; wineboot -i >/dev/null 2>&1) || { echo "windows: wineboot failed" >&2; exit 1; }
  dll=$(winpath "$PLUGIN")
  log "wine: the boundary check program against the DLL"
  (unset DISPLAY; ZORVIK_SPELLER_NONINTERACTIVE=1 wine "$BUILD/tests/plugin/test_plugin_load.exe" "$dll") || failed=1

  log "wine: zorvik-qa.exe check --batch on the example project"
  local out words
  out=$(cd "$ROOT" && unset DISPLAY && wine "$BUILD/host/zorvik-qa.exe" check --batch --format tsv --plugin "$dll" \
          'examples\routewijzer.nl.xlf' 'examples\routewijzer.nl.po' | tr -d '\r') || [ $? -eq 1 ] || failed=1
  words=$(echo "$out" | awk -F'\t' 'NR == 1 {for (i = 1; i <= NF; ++i) if ($i == "word") w = i; next} {print $w}' |
          sort | uniq -c | awk '{print $2 "x" $1}' | tr '\n' ' ')
  if [ "$words" != "$(for w in $EXAMPLE_MISSPELLINGS; do printf '%sx2 ' "$w"; done)" ]; then
    echo "windows: the example project gave: $words" >&2
    echo "$out" >&2
    failed=1
  else
    echo "   the five misspellings, once in each file: $EXAMPLE_MISSPELLINGS" >&2
  fi

  log "wine: the unit tests"
  # Tests of what only POSIX systems do: the system code page pinned to UTF-8 by the locale (on
  # Windows it is the ANSI code page), POSIX paths, and dlopen's error texts (which name the file).
  local posix_only="SpecialWords.ReadsEveryEncoding:AddendaTest.AddendumFilesAreReadInTheirEncoding"
  posix_only+=":HunSpellTest.PathsComeFromThePluginFolder:HunSpellTest.ALibraryThatCannotLoadOrBindIsReported"
  posix_only+=":HunSpellTest.AnEmptyLibraryPathLoadsTheBareName"
  # ICU orders the ligature "ĳ" apart from "ij"; Windows' collation (CompareStringW) counts them equal.
  posix_only+=":ReviewListTest.EqualCountsReadAlphabeticallyInEitherDirection"
  # The same for the user name ($USER; Windows asks GetUserNameW), the default addendum folder
  # ($XDG_DATA_HOME; Windows asks for its roaming application data, which no test can take away)
  # and a version block in an ELF object.
  posix_only+=":DeclareTest.ConstructionFillsTheRecord:DeclareTest.UnknownUserLeavesTheVariableUnexpanded"
  posix_only+=":DeclareTest.SetConfigFileDecodesTheSystemCodePage:SegmentInfo.PrefersOneFormAndFallsBackToTheOther"
  posix_only+=":AddendaDialogsTest.FolderWindowProposesAFolderBelowTheUserData"
  posix_only+=":AddendaDialogsTest.NoUserDataFolderStopsTheProposalBeforeTheWindowShows"
  posix_only+=":ConfirmDialogAddendaTest.NoUserDataFolderForTheProposalIsReportedAndChangesNothing"
  posix_only+=":VersionInfo.FileWithoutTranslationIsReadUnderTheDefaultTable"
  # A folder made read-only by its permission bits, a shell script as the desktop's xdg-mime, and
  # a backslash that is no folder separator: POSIX systems only.
  posix_only+=":ConfirmDialogAddendaTest.AFailedSaveIsReportedOnceAndTheWordStaysInTheList"
  posix_only+=":AddendaDialogsTest.ManageReportsANewAddendumThatCannotBeSavedAndDoesNotShowIt"
  posix_only+=":ConfirmCommandsTest.AnExportNoApplicationOpensSaysSoAndNamesTheWrittenFile"
  posix_only+=":ProgramName.IsAPlainFolderNameBelowVelto"
  # Windows' converter (MultiByteToWideChar) replaces a truncated or invalid UTF-8 sequence by
  # fewer U+FFFD than iconv does: the counts of that test are iconv's.
  posix_only+=":CodePage.UndecodableBytesBecomeReplacementCharacters"
  # The locale's number formats and collation come from Windows (GetLocaleInfoEx, CompareStringW).
  posix_only+=":ConfirmStatusBarTest.CountsAndRatesCarryTheLocalesThousandsSeparator"
  posix_only+=":ConfirmMovesTest.CaseVariantsAreFoundHoweverTheCollationOrdersThem"
  # The plug-in DLL carries its own Qt (linked in): the test program's Qt cannot reach the windows
  # of a whole run through the DLL, so the interactive runs of RunTest stay with the POSIX build
  # (the same code's files are tested directly, in RunSettingsFiles).
  # They are the tests of RunTest.cpp that turn the run interactive (SetBatch(false)).
  local run
  for run in $(awk '/^TEST_F\(RunTest, / {name = $2; sub(/\).*/, "", name)} /SetBatch\(false\)/ && name {print name; name = ""}' \
                 "$ROOT/tests/plugin/RunTest.cpp"); do
    posix_only+=":RunTest.$run"
  done
  # Text metrics of wine's substitute fonts (no Segoe UI): labels, menus and tips measured against
  # the Linux fonts' sizes. Left open: whether they hold with Windows' own fonts.
  posix_only+=":AboutBoxTest.FixedSizeWithEveryControlInsideAndNoTextCut:ConfirmDialogTest.FontCommandsStayWithinTheirLimits"
  posix_only+=":ConfirmDialogTest.FirstCheckGroupsOccurrencesAndOrdersByCount:ConfirmDialogTest.AcceptModeOrdersAscendingAndCaptionsFollow"
  posix_only+=":ConfirmCommandsTest.TheMenuButtonsOpenTheirMenusJustBelowTheMoveButtons"
  posix_only+=":WordListViewTest.TipOverTheMarkedWordListsSuggestionsWithoutSpaces:WordListViewTest.ATipFollowsThePointerOntoAnotherMarkedWord"
  posix_only+=":WordListPainter.CodeInTheSampleIsDrawnMuted"
  posix_only+=":WordListViewTest.TheWordColumnFitsTheLongestWordWithinACapAndTheUsersDragWins"
  local test
  for test in platform model lang speller plugin ui; do
    (cd "$BUILD/tests" && unset DISPLAY && QT_QPA_PLATFORM=offscreen wine "./test_$test.exe" --gtest_brief=1 \
       --gtest_filter="-$posix_only" \
       >"$BUILD/test_$test.log" 2>&1) || { echo "windows: test_$test failed:" >&2; grep -E '^\[  FAILED|Failure|error' "$BUILD/test_$test.log" | head -20 >&2; failed=1; }
    grep -E '^\[  PASSED|^\[  FAILED  \] [0-9]+ test' "$BUILD/test_$test.log" | sed "s/^/   test_$test: /" >&2 || true
  done
  wineserver -k 2>/dev/null || true

  log "wine: an interactive run under a virtual display (build-windows/review-dialog.png)"
  review_screenshot || failed=1
  log "wine checks done in $(( $(now) - t )) s"
  return $failed
}

run_wine_checks || { echo "windows: the checks under wine failed" >&2; exit 1; }
log "all done in $(( $(now) - T0 )) s"
