# Run by CPack after it has installed the files of a package into its staging directory:
# strips the programs there of their symbols and of the .comment and .note sections.
foreach(program IN LISTS CPACK_CLASSBOOK_PROGRAMS)
  file(GLOB_RECURSE found "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/${program}")
  if(NOT found)
    message(FATAL_ERROR "strip_packaged: ${program} is not in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
  endif()
  foreach(file IN LISTS found)
    execute_process(COMMAND ${CPACK_CLASSBOOK_STRIP} --remove-section=.comment
                            --remove-section=.note ${file} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endforeach()
