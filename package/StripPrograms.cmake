# Run by CPack once the files are staged, before they are packed: strips the
# programs and the program's own libraries as Debian's own packages are
# stripped (dh_strip), of symbols, debugging information and the compiler's
# .comment and .note sections; a library keeps the symbols it is linked by.
function(tarvik_strip file)
  execute_process(COMMAND ${CPACK_TARVIK_STRIP} ${ARGN} --remove-section=.comment --remove-section=.note ${file}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not strip ${file}")
  endif()
endfunction()

file(GLOB programs ${CPACK_TEMPORARY_DIRECTORY}/usr/bin/*)
foreach(program ${programs})
  tarvik_strip(${program})
endforeach()
file(GLOB_RECURSE libraries ${CPACK_TEMPORARY_DIRECTORY}/usr/lib/*.so)
foreach(library ${libraries})
  tarvik_strip(${library} --strip-unneeded)
endforeach()
