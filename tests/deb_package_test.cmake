# Builds the Debian package and checks it as Debian does: its fields, its
# contents, and lintian, which must report no error and no warning.
foreach(tool DPKG_DEB LINTIAN)
    if(NOT ${tool})
        message(FATAL_ERROR "${tool}: the tool is missing (the test command installs it)")
    endif()
endforeach()
file(GLOB old ${BUILD_DIR}/tavrin_*.deb)
if(old)
    file(REMOVE ${old})
endif()

# in_scratch(execute_process arguments...): runs the command with a TMPDIR
# of its own under the build folder, removed afterwards. lintian leaves its
# mldbm-* databases in TMPDIR (/tmp by default) behind.
set(scratch ${BUILD_DIR}/deb-package-scratch)
macro(in_scratch)
    file(REMOVE_RECURSE ${scratch})
    file(MAKE_DIRECTORY ${scratch})
    execute_process(${ARGN})
    file(REMOVE_RECURSE ${scratch})
endmacro()

in_scratch(COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${scratch} ${CPACK} -G DEB
           WORKING_DIRECTORY ${BUILD_DIR} RESULT_VARIABLE rc OUTPUT_QUIET)
file(GLOB deb ${BUILD_DIR}/tavrin_*.deb)
if(NOT rc EQUAL 0 OR NOT deb)
    message(FATAL_ERROR "cpack -G DEB failed")
endif()

execute_process(COMMAND ${DPKG_DEB} -f ${deb} Depends Section Maintainer Description OUTPUT_VARIABLE fields)
message(STATUS "${fields}")
foreach(expected "Depends: .*libqt6widgets6" "Section: science" "Description: [^\n]+\n [^\n]+\n [^\n]+")
    if(NOT fields MATCHES "${expected}")
        message(FATAL_ERROR "package fields lack ${expected}")
    endif()
endforeach()

execute_process(COMMAND ${DPKG_DEB} -c ${deb} OUTPUT_VARIABLE contents)
foreach(f usr/bin/tavrin usr/share/man/man1/tavrin.1.gz usr/share/doc/tavrin/copyright
          usr/share/doc/tavrin/changelog.gz usr/share/applications/io.github.tavrin.tavrin.desktop)
    if(NOT contents MATCHES "\\./${f}\n")
        message(FATAL_ERROR "missing from the package: ${f}")
    endif()
endforeach()

# Informational tags may stay; errors and warnings may not.
in_scratch(COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${scratch} ${LINTIAN} --no-tag-display-limit ${deb}
           RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "lintian (exit ${rc}):\n${out}")
if(out MATCHES "(^|\n)[EW]: " OR NOT rc EQUAL 0)
    message(FATAL_ERROR "lintian reports errors or warnings:\n${out}${err}")
endif()
