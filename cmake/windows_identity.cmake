# Who and what tavrin is, as the Windows resources and the setup program
# name it. The version comes from project(), the copyright line from LICENSE.
include_guard(GLOBAL)

set(TAVRIN_VENDOR "the tavrin developers")
set(TAVRIN_DESCRIPTION "tavrin, a sixteen-state cellular automaton")
set(TAVRIN_FILE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
string(REPLACE "." "," TAVRIN_FILE_VERSION_COMMAS ${TAVRIN_FILE_VERSION})
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE TAVRIN_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
if(NOT TAVRIN_COPYRIGHT)
    message(FATAL_ERROR "LICENSE has no copyright line")
endif()
