# Installs into a DESTDIR, checks the tree, and has the desktop entry, the
# AppStream data and the manual page checked by their own tools, which must
# find nothing to remark.
set(dest ${BUILD_DIR}/install-test)
file(REMOVE_RECURSE ${dest})
file(MAKE_DIRECTORY ${dest}/manual)
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${dest}
                        ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "install failed")
endif()
set(desktop share/applications/io.github.tavrin.tavrin.desktop)
set(metainfo share/metainfo/io.github.tavrin.tavrin.metainfo.xml)
set(manual share/man/man1/tavrin.1.gz)
foreach(f bin/tavrin ${desktop} ${metainfo} ${manual}
          share/icons/hicolor/scalable/apps/tavrin.svg
          share/icons/hicolor/48x48/apps/tavrin.png
          share/doc/tavrin/copyright
          share/doc/tavrin/changelog.gz)
    if(NOT EXISTS ${dest}/usr/${f})
        message(FATAL_ERROR "missing from the installed tree: ${f}")
    endif()
endforeach()

# check_quiet(NAME EXPECTED_OUTPUT_REGEX COMMAND...): the tool must exist,
# succeed, and print nothing beyond what the pattern allows.
function(check_quiet name allowed)
    if(NOT ARGV2)
        message(FATAL_ERROR "${name}: the tool is missing (the test command installs it)")
    endif()
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(STRIP "${out}${err}" said)
    if(NOT rc EQUAL 0 OR NOT said MATCHES "^${allowed}$")
        message(FATAL_ERROR "${name} (exit ${rc}):\n${said}")
    endif()
    message(STATUS "${name}: clean")
endfunction()

check_quiet(desktop-file-validate "" ${DESKTOP_FILE_VALIDATE} ${dest}/usr/${desktop})
check_quiet(appstreamcli "✔ Validation was successful\\."
            ${APPSTREAMCLI} validate --pedantic --no-net ${dest}/usr/${metainfo})
# The manual page, as man would render it, with every groff warning on.
execute_process(COMMAND ${GZIP} -dc ${dest}/usr/${manual} OUTPUT_FILE ${dest}/manual/tavrin.1 RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the manual page does not decompress")
endif()
check_quiet("groff -ww" "" ${GROFF} -man -Tutf8 -ww -z -P-c ${dest}/manual/tavrin.1)
