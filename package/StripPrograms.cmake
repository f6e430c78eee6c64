# Run by CPack once the files are staged, before they are packed: strips the
# programs as Debian's own packages are stripped (dh_strip), of symbols,
# debugging information and the compiler's .comment and .note sections.
file(GLOB programs ${CPACK_TEMPORARY_DIRECTORY}/usr/bin/*)
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CPACK_TARVIK_STRIP} --remove-section=.comment --remove-section=.note ${program}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not strip ${program}")
  endif()
endforeach()
