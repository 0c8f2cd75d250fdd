# The version typed into the changelog, the AppStream release list and the
# manual page is the one project() gives the program and its packages.
#   cmake -DVERSION=x.y.z -DSOURCE_DIR=... -P version_test.cmake
set(failures "")

file(STRINGS ${SOURCE_DIR}/data/debian/changelog changelog LIMIT_COUNT 1)
if(NOT changelog MATCHES "^tavrin \\(${VERSION}\\) ")
    string(APPEND failures "data/debian/changelog's newest entry is not ${VERSION}: ${changelog}\n")
endif()

# Releases are listed newest first.
file(READ ${SOURCE_DIR}/data/io.github.tavrin.tavrin.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<release version=\"([^\"]*)\"" OR NOT CMAKE_MATCH_1 STREQUAL VERSION)
    string(APPEND failures "the metainfo's newest release is not ${VERSION}: ${CMAKE_MATCH_1}\n")
endif()

file(STRINGS ${SOURCE_DIR}/data/tavrin.1 title REGEX "^\\.TH ")
if(NOT title MATCHES "\"tavrin ${VERSION}\"")
    string(APPEND failures "the manual page's title line does not name tavrin ${VERSION}: ${title}\n")
endif()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
