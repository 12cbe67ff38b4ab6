# Sources are globbed, and AUTOMOC's dependency file does not notice a source that the glob adds to
# an existing build folder. When a target's source list differs from the one seen at the last
# configure, its moc timestamp is removed, so moc runs again before the target is compiled.
function(zv_autogen_tracks_sources target)
  get_target_property(sources ${target} SOURCES)
  list(SORT sources)
  string(REPLACE ";" "\n" listing "${sources}")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
  set(previous "")
  if(EXISTS "${stamp}")
    file(READ "${stamp}" previous)
  endif()
  if(NOT previous STREQUAL "${listing}")
    file(WRITE "${stamp}" "${listing}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
  endif()
endfunction()
