# Copies resources/ beside the programs at build time, so every program and
# test binary finds resources/slices/... next to itself.
set(KORVANE_RESOURCE_DIR ${CMAKE_SOURCE_DIR}/resources)
file(GLOB_RECURSE KORVANE_RESOURCE_FILES CONFIGURE_DEPENDS ${KORVANE_RESOURCE_DIR}/*)
set(copied "")
foreach(src ${KORVANE_RESOURCE_FILES})
  file(RELATIVE_PATH rel ${KORVANE_RESOURCE_DIR} ${src})
  set(dst ${KORVANE_BIN_DIR}/resources/${rel})
  add_custom_command(OUTPUT ${dst}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${dst}
    DEPENDS ${src} VERBATIM)
  list(APPEND copied ${dst})
endforeach()
add_custom_target(korvane_resources ALL DEPENDS ${copied})
