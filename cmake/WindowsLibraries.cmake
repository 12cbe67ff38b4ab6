# The static libraries of the Windows cross build, under the prefixes of CMAKE_FIND_ROOT_PATH /
# CMAKE_PREFIX_PATH, as the targets the POSIX build gets from pkg-config.
function(zv_windows_library target header)
  find_path(${target}_INCLUDE "${header}" REQUIRED)
  find_library(${target}_LIBRARY NAMES ${ARGN} REQUIRED)
  add_library(PkgConfig::${target} STATIC IMPORTED GLOBAL)
  set_target_properties(PkgConfig::${target} PROPERTIES
    IMPORTED_LOCATION "${${target}_LIBRARY}" INTERFACE_INCLUDE_DIRECTORIES "${${target}_INCLUDE}")
endfunction()

zv_windows_library(PUGIXML pugixml.hpp pugixml)
zv_windows_library(ZLIB zlib.h z)
zv_windows_library(XLSXWRITER xlsxwriter.h xlsxwriter)
set_property(TARGET PkgConfig::XLSXWRITER PROPERTY INTERFACE_LINK_LIBRARIES PkgConfig::ZLIB)
if(ZV_TESTS)
  # The office export's tests read the written documents back.
  zv_windows_library(MINIZIP minizip/unzip.h minizip)
  set_property(TARGET PkgConfig::MINIZIP PROPERTY INTERFACE_LINK_LIBRARIES PkgConfig::ZLIB)
endif()
