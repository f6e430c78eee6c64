# Run by CPack once the files are staged, before they are packed: strips the
# programs and the program's own libraries as Debian's own packages are
# stripped (dh_strip), of symbols, debugging information and the compiler's
# .comment and .note sections; a library keeps the symbols it is linked by.
file(GLOB programs ${CPACK_TEMPORARY_DIRECTORY}/usr/bin/*)
file(GLOB_RECURSE libraries ${CPACK_TEMPORARY_DIRECTORY}/usr/lib/*.so)
foreach(file IN LISTS programs libraries)
  if(file IN_LIST libraries)
    set(keep --strip-unneeded)
  else()
    set(keep)
  endif()
  execute_process(COMMAND ${CPACK_TARVIK_STRIP} ${keep} --remove-section=.comment --remove-section=.note ${file}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not strip ${file}")
  endif()
endforeach()
