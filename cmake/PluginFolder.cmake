# The plug-in module and its folder: everything the plug-in finds "beside the library".

add_library(${ZV_PLUGIN_NAME} MODULE "${PROJECT_SOURCE_DIR}/src/plugin/module/PluginModule.cpp")
set_target_properties(${ZV_PLUGIN_NAME} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY "${ZV_PLUGIN_DIR}")
# The whole run lives in static code that nothing in the module references: keep all of it.
target_link_libraries(${ZV_PLUGIN_NAME} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,zv_plugin>" zv_ui)
# Qt keeps pointers into a module that has created widgets or an application object, so unloading
# it would leave the host with dangling code: the module stays mapped until the process ends.
if(WIN32)
  # The eleven stdcall exports under their plain names (no @n decoration), and nothing else; the
  # C and C++ runtimes are linked in, so the DLL needs only Windows' own DLLs. The module is pinned
  # at run time instead (UiApplicationWin.cpp).
  set(zv_def "${PROJECT_SOURCE_DIR}/src/plugin/module/exports.def")
  target_sources(${ZV_PLUGIN_NAME} PRIVATE "${zv_def}")
  set_target_properties(${ZV_PLUGIN_NAME} PROPERTIES LINK_DEPENDS "${zv_def}")
  target_link_options(${ZV_PLUGIN_NAME} PRIVATE "-Wl,--enable-stdcall-fixup" "-Wl,--kill-at" "-Wl,--no-undefined")
else()
  set_target_properties(${ZV_PLUGIN_NAME} PROPERTIES LINK_DEPENDS "${PROJECT_SOURCE_DIR}/src/plugin/module/exports.map")
  target_link_options(${ZV_PLUGIN_NAME} PRIVATE
    "-Wl,--version-script=${PROJECT_SOURCE_DIR}/src/plugin/module/exports.map" "-Wl,--no-undefined"
    "-Wl,-z,nodelete")
endif()

set(ZV_PLUGIN_FILES)
# Puts a file into the plug-in folder: `create_symlink` for installed files, `copy` for our own data.
function(zv_into_plugin_dir how source name)
  set(dest "${ZV_PLUGIN_DIR}/${name}")
  add_custom_command(OUTPUT "${dest}"
    COMMAND ${CMAKE_COMMAND} -E ${how} "${source}" "${dest}"
    DEPENDS "${source}" VERBATIM)
  set(ZV_PLUGIN_FILES ${ZV_PLUGIN_FILES} "${dest}" PARENT_SCOPE)
endfunction()

# A folder without one of its files is no plug-in folder: a missing file stops the configuration.
function(zv_require_file path hint)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "${path} is missing${hint}")
  endif()
endfunction()

# On Windows the folder is one to hand on: real copies, not links to this machine's files.
if(WIN32)
  set(zv_installed copy)
else()
  set(zv_installed create_symlink)
endif()
zv_into_plugin_dir(${zv_installed} "${ZV_HUNSPELL_LIBRARY}" "libhunspell${CMAKE_SHARED_LIBRARY_SUFFIX}")
foreach(ext aff dic)
  zv_require_file("${ZV_HUNSPELL_DIC_DIR}/nl_NL.${ext}" ": run scripts/setup.sh")
  zv_into_plugin_dir(${zv_installed} "${ZV_HUNSPELL_DIC_DIR}/nl_NL.${ext}" "nl_NL.${ext}")
endforeach()
zv_require_file("${PROJECT_SOURCE_DIR}/data/nl_NL.zvsw" "")
zv_into_plugin_dir(copy "${PROJECT_SOURCE_DIR}/data/nl_NL.zvsw" "nl_NL.zvsw")
set(zv_help "${PROJECT_SOURCE_DIR}/data/ZorvikSpellerOLH.html")
zv_require_file("${zv_help}" "")
if(WIN32)
  # The help page of the Windows folder names the Windows default addendum folder.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${zv_help}")
  file(READ "${zv_help}" zv_help_text)
  string(REGEX REPLACE "<!--default-addendum-folder-->.*<!--/default-addendum-folder-->"
    "<code>%APPDATA%\\\\Velto\\\\&lt;program&gt;\\\\Addendums\\\\</code> (your roaming application data folder)"
    zv_help_text "${zv_help_text}")
  set(zv_help "${CMAKE_BINARY_DIR}/ZorvikSpellerOLH.html")
  file(WRITE "${zv_help}" "${zv_help_text}")
endif()
zv_into_plugin_dir(copy "${zv_help}" "ZorvikSpellerOLH.html")
# The compound dictionary and the word forms behind the "compounds of known words" exclusion, made
# from the same dictionary (a few seconds).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(zv_compound_files "${ZV_PLUGIN_DIR}/nl_NL-compounds.aff" "${ZV_PLUGIN_DIR}/nl_NL-compounds.dic"
  "${ZV_PLUGIN_DIR}/nl_NL.forms")
add_custom_command(OUTPUT ${zv_compound_files}
  COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/scripts/gen-compounds.py"
    "${ZV_HUNSPELL_DIC_DIR}/nl_NL.aff" "${ZV_HUNSPELL_DIC_DIR}/nl_NL.dic" "${ZV_PLUGIN_DIR}"
  DEPENDS "${PROJECT_SOURCE_DIR}/scripts/gen-compounds.py" "${ZV_HUNSPELL_DIC_DIR}/nl_NL.aff"
    "${ZV_HUNSPELL_DIC_DIR}/nl_NL.dic"
  COMMENT "Generating the compound dictionary and the word forms" VERBATIM)
list(APPEND ZV_PLUGIN_FILES ${zv_compound_files})
add_custom_target(zv_plugin_folder ALL DEPENDS ${ZV_PLUGIN_FILES})
add_dependencies(${ZV_PLUGIN_NAME} zv_plugin_folder)

# `cmake --install` lays out the same folder under the prefix.
set(ZV_INSTALL_PLUGIN_DIR "lib/zorvik-speller" CACHE STRING "Plug-in folder below the install prefix")
install(TARGETS ${ZV_PLUGIN_NAME} LIBRARY DESTINATION "${ZV_INSTALL_PLUGIN_DIR}")
install(FILES ${ZV_PLUGIN_FILES} DESTINATION "${ZV_INSTALL_PLUGIN_DIR}")
