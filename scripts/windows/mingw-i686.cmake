# Cross-compiling for 32-bit Windows with Debian's mingw-w64 (POSIX thread model: std::thread, std::mutex).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ZV_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER   ${ZV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${ZV_MINGW_TRIPLE}-windres)
set(CMAKE_AR           /usr/bin/${ZV_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB       /usr/bin/${ZV_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")
# The cross-built libraries' prefixes come from the environment (colon-separated), so that the
# try_compile projects see them as well.
string(REPLACE ":" ";" ZV_WINDOWS_PREFIXES "$ENV{ZV_WINDOWS_PREFIXES}")
set(CMAKE_FIND_ROOT_PATH /usr/${ZV_MINGW_TRIPLE} ${ZV_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# wine runs the cross-built test programs (try_run, gtest discovery).
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
