# Read by CPack before it packs: every file time in the package is the
# build's date (the commit's time), so that two builds of one commit give
# the same bytes.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_TARVIK_BUILD_DATE})
