# Install step: the batch files of the station folder, each naming the tools
# by the folder this install puts them in instead of the batch file's own.
file(GLOB _batch_files "${TAVOLK_STATION_DIR}/*.bat")
set(_tools "${CMAKE_INSTALL_PREFIX}/${TAVOLK_INSTALL_PROGRAMS}")
file(MAKE_DIRECTORY "${TAVOLK_WORK_DIR}")
foreach(_bat IN LISTS _batch_files)
  get_filename_component(_name "${_bat}" NAME)
  file(READ "${_bat}" _text)
  string(REPLACE [[here=$(dirname "$0")]] "here='${_tools}'" _out "${_text}")
  if(_out STREQUAL _text)
    message(FATAL_ERROR "${_name}: no line 'here=$(dirname \"$0\")' to point at the tools")
  endif()
  file(WRITE "${TAVOLK_WORK_DIR}/${_name}" "${_out}")
  file(INSTALL "${TAVOLK_WORK_DIR}/${_name}" DESTINATION "${_tools}"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
