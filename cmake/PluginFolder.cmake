# The plug-in module and its folder: everything the plug-in finds "beside the library".

add_library(${ZV_PLUGIN_NAME} MODULE "${PROJECT_SOURCE_DIR}/src/plugin/module/PluginModule.cpp")
set_target_properties(${ZV_PLUGIN_NAME} PROPERTIES
  PREFIX ""
  LIBRARY_OUTPUT_DIRECTORY "${ZV_PLUGIN_DIR}"
  LINK_DEPENDS "${PROJECT_SOURCE_DIR}/src/plugin/module/exports.map")
# The whole run lives in static code that nothing in the module references: keep all of it.
target_link_libraries(${ZV_PLUGIN_NAME} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,zv_plugin>" zv_ui)
# Qt keeps pointers into a module that has created widgets or an application object, so unloading
# it would leave the host with dangling code: the module stays mapped until the process ends.
target_link_options(${ZV_PLUGIN_NAME} PRIVATE
  "-Wl,--version-script=${PROJECT_SOURCE_DIR}/src/plugin/module/exports.map" "-Wl,--no-undefined"
  "-Wl,-z,nodelete")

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

zv_into_plugin_dir(create_symlink "${ZV_HUNSPELL_LIBRARY}" libhunspell.so)
foreach(ext aff dic)
  zv_require_file("${ZV_HUNSPELL_DIC_DIR}/nl_NL.${ext}" ": run scripts/setup.sh")
  zv_into_plugin_dir(create_symlink "${ZV_HUNSPELL_DIC_DIR}/nl_NL.${ext}" "nl_NL.${ext}")
endforeach()
foreach(data nl_NL.zvsw ZorvikSpellerOLH.html)
  zv_require_file("${PROJECT_SOURCE_DIR}/data/${data}" "")
  zv_into_plugin_dir(copy "${PROJECT_SOURCE_DIR}/data/${data}" "${data}")
endforeach()
add_custom_target(zv_plugin_folder ALL DEPENDS ${ZV_PLUGIN_FILES})
add_dependencies(${ZV_PLUGIN_NAME} zv_plugin_folder)

# `cmake --install` lays out the same folder under the prefix.
set(ZV_INSTALL_PLUGIN_DIR "lib/zorvik-speller" CACHE STRING "Plug-in folder below the install prefix")
install(TARGETS ${ZV_PLUGIN_NAME} LIBRARY DESTINATION "${ZV_INSTALL_PLUGIN_DIR}")
install(FILES ${ZV_PLUGIN_FILES} DESTINATION "${ZV_INSTALL_PLUGIN_DIR}")
