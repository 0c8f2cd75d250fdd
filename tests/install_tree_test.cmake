# Installs into a DESTDIR, checks the tree and validates the desktop entry
# and the AppStream data.
set(dest ${BUILD_DIR}/install-test)
file(REMOVE_RECURSE ${dest})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${dest}
                        ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "install failed")
endif()
foreach(f bin/tavrin
          share/applications/io.github.tavrin.Tavrin.desktop
          share/metainfo/io.github.tavrin.Tavrin.metainfo.xml
          share/icons/hicolor/scalable/apps/tavrin.svg
          share/icons/hicolor/48x48/apps/tavrin.png)
    if(NOT EXISTS ${dest}/usr/${f})
        message(FATAL_ERROR "missing from the installed tree: ${f}")
    endif()
endforeach()
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${dest}/usr/share/applications/io.github.tavrin.Tavrin.desktop
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "desktop-file-validate failed")
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${dest}/usr/share/metainfo/io.github.tavrin.Tavrin.metainfo.xml
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate failed")
endif()
