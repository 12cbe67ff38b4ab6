# The .cpp files of a folder. A folder that should hold sources and holds none has lost them, so it
# stops the configuration instead of leaving its programs out unnoticed.
function(zv_required_sources out dir what)
  file(GLOB found CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT found)
    message(FATAL_ERROR "${dir} holds no ${what}")
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
