# The number of this build, which every package of it carries: the release,
# then the count of commits and the short hash of the commit built from,
# 1.01+git160.aea33b9. The count grows with every commit on main, so dpkg
# sorts each build above the one before it and a desk upgrades to it; the
# hash tells which commit it is. TARVIK_BUILD_DATE is the commit's time (as
# SOURCE_DATE_EPOCH, seconds since 1970): the package's file times, its
# changelog entry and its metainfo release take it, so two builds of one
# commit give the same bytes.
#
# Outside a git checkout (a copy of the tree without history, or a shallow
# clone, whose count would be too small) the build is numbered by the release
# alone, unless -DTARVIK_PACKAGE_VERSION=… says otherwise, and dated by
# $SOURCE_DATE_EPOCH or the date of the release in package/changelog.

set(TARVIK_PACKAGE_VERSION "" CACHE STRING "Package version to use instead of the one from git")

set(TARVIK_BUILD_VERSION ${PROJECT_VERSION})
set(TARVIK_BUILD_COMMIT "")
set(TARVIK_BUILD_SUBJECT "")
set(TARVIK_BUILD_DATE "")

find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --is-shallow-repository --absolute-git-dir
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE git_facts OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_failed ERROR_QUIET)
  if(NOT git_failed)
    string(REPLACE "\n" ";" git_facts "${git_facts}")
    list(GET git_facts 0 git_shallow)
    list(GET git_facts 1 git_dir)
    # A new commit or checkout configures the build again, so its number
    # follows (a file that is not there would stop the build instead).
    foreach(moved IN ITEMS ${git_dir}/HEAD ${git_dir}/logs/HEAD)
      if(EXISTS ${moved})
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${moved})
      endif()
    endforeach()
    if(git_shallow STREQUAL "true")
      message(WARNING "A shallow clone does not hold the count of commits: the package is numbered "
                      "${PROJECT_VERSION}. Fetch the whole history (git fetch --unshallow) to number it.")
    else()
      execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%h%n%ct%n%s
                      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                      OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE)
      execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD
                      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                      OUTPUT_VARIABLE commits OUTPUT_STRIP_TRAILING_WHITESPACE)
      string(REPLACE ";" "," head "${head}")
      string(REPLACE "\n" ";" head "${head}")
      list(GET head 0 TARVIK_BUILD_COMMIT)
      list(GET head 1 TARVIK_BUILD_DATE)
      list(GET head 2 TARVIK_BUILD_SUBJECT)
      set(TARVIK_BUILD_VERSION "${PROJECT_VERSION}+git${commits}.${TARVIK_BUILD_COMMIT}")
    endif()
  endif()
endif()
if(TARVIK_PACKAGE_VERSION)
  set(TARVIK_BUILD_VERSION ${TARVIK_PACKAGE_VERSION})
elseif(NOT TARVIK_BUILD_COMMIT AND NOT git_shallow STREQUAL "true")
  message(WARNING "Not built from a git checkout: the package is numbered ${PROJECT_VERSION}, as the release. "
                  "Give -DTARVIK_PACKAGE_VERSION=... to number it.")
endif()
if(NOT TARVIK_BUILD_DATE)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(TARVIK_BUILD_DATE $ENV{SOURCE_DATE_EPOCH})
  else()
    # The date of the newest entry of the committed changelog.
    file(STRINGS ${PROJECT_SOURCE_DIR}/package/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
    string(REGEX REPLACE "^ -- [^>]*>  " "" released "${trailer}")
    execute_process(COMMAND date -u -d "${released}" +%s OUTPUT_VARIABLE TARVIK_BUILD_DATE
                    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE date_failed)
    if(date_failed)
      set(TARVIK_BUILD_DATE 0)
    endif()
  endif()
endif()
message(STATUS "Build ${TARVIK_BUILD_VERSION}")

# Sets `out` to the build's date and time in UTC, written by `format` as
# string(TIMESTAMP) writes it.
function(tarvik_build_time out format)
  set(saved "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${TARVIK_BUILD_DATE})
  string(TIMESTAMP text "${format}" UTC)
  if(saved STREQUAL "")
    unset(ENV{SOURCE_DATE_EPOCH})
  else()
    set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
