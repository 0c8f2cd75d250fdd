# TAVRIN_SOURCE_DATE_EPOCH: the one time every build of a commit stamps on
# what it makes (the .exe files' PE time stamps, the packages' file times),
# so that two builds of one commit give the same bytes. In order:
#   - SOURCE_DATE_EPOCH from the environment, as a packager sets it;
#   - else the time of the commit checked out (git log -1 --format=%ct);
#   - else, outside a git work tree (a source tarball), the date of the
#     newest entry of data/debian/changelog.
# Read when CMake configures; a commit in a git work tree configures again.
include_guard(GLOBAL)

# days_from_civil(out year month day): days since 1970-01-01 of that date in
# the proleptic Gregorian calendar.
function(tavrin_days_from_civil out year month day)
    if(month LESS_EQUAL 2)
        math(EXPR year "${year} - 1")
    endif()
    math(EXPR era "${year} / 400")
    math(EXPR year_of_era "${year} - ${era} * 400")
    if(month GREATER 2)
        math(EXPR shifted_month "${month} - 3")
    else()
        math(EXPR shifted_month "${month} + 9")
    endif()
    math(EXPR day_of_year "(153 * ${shifted_month} + 2) / 5 + ${day} - 1")
    math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
    math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
    set(${out} ${days} PARENT_SCOPE)
endfunction()

set(TAVRIN_SOURCE_DATE_EPOCH "")
set(TAVRIN_SOURCE_DATE_EPOCH_ORIGIN "")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(TAVRIN_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
    set(TAVRIN_SOURCE_DATE_EPOCH_ORIGIN "the environment")
else()
    find_package(Git QUIET)
    if(GIT_FOUND)
        # Only our own repository's commit: a source tarball unpacked inside
        # some other work tree is not one.
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        RESULT_VARIABLE rc OUTPUT_VARIABLE top ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
        set(commit_time "")
        file(REAL_PATH "${PROJECT_SOURCE_DIR}" source_dir)
        if(rc EQUAL 0 AND top)
            file(REAL_PATH "${top}" top)
        endif()
        if(rc EQUAL 0 AND top STREQUAL source_dir)
            execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                            RESULT_VARIABLE rc OUTPUT_VARIABLE commit_time ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
        endif()
        if(rc EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
            set(TAVRIN_SOURCE_DATE_EPOCH ${commit_time})
            set(TAVRIN_SOURCE_DATE_EPOCH_ORIGIN "the commit")
            # Configure again when HEAD moves, so the time stays the commit's.
            execute_process(COMMAND ${GIT_EXECUTABLE} symbolic-ref -q HEAD
                            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                            OUTPUT_VARIABLE branch ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
            foreach(ref HEAD ${branch} packed-refs)
                execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute --git-path ${ref}
                                WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                                OUTPUT_VARIABLE ref_file ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
                if(ref_file AND EXISTS "${ref_file}")
                    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ref_file})
                endif()
            endforeach()
        endif()
    endif()
    if(NOT TAVRIN_SOURCE_DATE_EPOCH)
        # " -- Name <mail>  Tue, 15 Dec 2026 12:00:00 +0000"
        file(STRINGS ${PROJECT_SOURCE_DIR}/data/debian/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
        set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
        if(NOT trailer MATCHES
           ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-])([0-9][0-9])([0-9][0-9])$")
            message(FATAL_ERROR "No SOURCE_DATE_EPOCH in the environment, no git commit, and no date in "
                                "data/debian/changelog's first entry: set SOURCE_DATE_EPOCH")
        endif()
        set(fields day month_name year hour minute second sign offset_hours offset_minutes)
        set(i 1)
        foreach(field ${fields})
            set(${field} ${CMAKE_MATCH_${i}})
            math(EXPR i "${i} + 1")
        endforeach()
        foreach(field ${fields})
            # Without leading zeros, which math() might read as octal.
            string(REGEX REPLACE "^0([0-9])$" "\\1" ${field} "${${field}}")
        endforeach()
        list(FIND months ${month_name} month)
        math(EXPR month "${month} + 1")
        tavrin_days_from_civil(days ${year} ${month} ${day})
        math(EXPR TAVRIN_SOURCE_DATE_EPOCH "${days} * 86400 + ${hour} * 3600 + ${minute} * 60 + ${second}
                                            - (${sign}1) * (${offset_hours} * 3600 + ${offset_minutes} * 60)")
        set(TAVRIN_SOURCE_DATE_EPOCH_ORIGIN "data/debian/changelog")
    endif()
endif()
if(NOT TAVRIN_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"${TAVRIN_SOURCE_DATE_EPOCH}\", not a number of seconds")
endif()
message(STATUS "SOURCE_DATE_EPOCH: ${TAVRIN_SOURCE_DATE_EPOCH} (from ${TAVRIN_SOURCE_DATE_EPOCH_ORIGIN})")
