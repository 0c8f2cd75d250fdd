# tavrin.exe's resources, and the two packages cpack makes: the ZIP listed,
# the setup program installed, started and uninstalled under Wine. Missing
# tools fail these tests (the X tools are found with the other Wine tests).
find_program(ICOTOOL icotool)
include(${PROJECT_SOURCE_DIR}/cmake/windows_identity.cmake)

add_test(NAME windows_resources
         COMMAND ${PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/resources_test.py --exe $<TARGET_FILE:tavrin>
                 --wrestool ${WRESTOOL} --icotool ${ICOTOOL} --version ${PROJECT_VERSION}
                 --vendor "${TAVRIN_VENDOR}" --description "${TAVRIN_DESCRIPTION}" --copyright "${TAVRIN_COPYRIGHT}")

add_test(NAME windows_packages
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DCPACK=${CMAKE_CPACK_COMMAND}
                 -DVERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_SOURCE_DIR}/packages_test.cmake)
set_tests_properties(windows_packages PROPERTIES FIXTURES_SETUP windows_packages TIMEOUT 300)

# What the setup program meets besides tavrin: windows of tavrin's class or
# of a common one in other programs (and, copied over tavrin.exe, a tavrin
# that will not close or an older one), files held open by another program,
# at once or the moment another file appears; and a folder's 8.3 name.
foreach(helper window_stand_in file_holder short_name)
    add_executable(${helper} ${helper}.cpp)
    tavrin_setup_target(${helper})
    tavrin_link_statically(${helper})
endforeach()

# A fresh prefix of its own, not the shared one: what the setup writes is
# read from it. Alone, since making a prefix keeps both cores busy.
add_test(NAME windows_setup
         COMMAND ${PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/setup_test.py
                 --setup ${CMAKE_BINARY_DIR}/tavrin-${PROJECT_VERSION}-win64.exe
                 --prefix ${CMAKE_CURRENT_BINARY_DIR}/setup-test-prefix --version ${PROJECT_VERSION}
                 --stand-in $<TARGET_FILE:window_stand_in> --holder $<TARGET_FILE:file_holder>
                 --short-name $<TARGET_FILE:short_name>
                 --wine ${WINE} --wineserver ${WINESERVER} --xvfb ${XVFB} --xdotool ${XDOTOOL} --xprop ${XPROP} --import ${IMPORT})
set_tests_properties(windows_setup PROPERTIES FIXTURES_REQUIRED windows_packages RUN_SERIAL TRUE TIMEOUT 1800)

# The setup program and the ZIP built twice, as two machines would (other
# folders, umask, time zone, locale and time), must be the same bytes, with
# the standard modes and every PE time stamp SOURCE_DATE_EPOCH. Two builds
# of the program: slow, so labelled for leaving out (ctest -LE
# reproducible); the test command runs it.
add_test(NAME reproducible_windows_packages
         COMMAND ${PYTHON3} ${PROJECT_SOURCE_DIR}/tests/reproducible_test.py --platform windows
                 --source ${PROJECT_SOURCE_DIR} --work ${CMAKE_BINARY_DIR}/reproducible-test
                 --toolchain ${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
                 --cmake ${CMAKE_COMMAND} --cpack ${CMAKE_CPACK_COMMAND})
set_tests_properties(reproducible_windows_packages PROPERTIES LABELS reproducible RUN_SERIAL TRUE TIMEOUT 900)
