# What screen readers find in the page (Chromium's accessibility tree, Orca
# reading the page in Chromium on a desktop of the test's own), and the page
# in Firefox ESR. Included by tests/web/CMakeLists.txt.

tavrin_web_test(web_a11y_test $<TARGET_FILE:tavrin>)

# Orca reading the page in Chromium, on an X server, session bus and
# accessibility bus of the test's own; one Orca at a time. Its steps wait
# long for Orca on a busy machine; the limit here only ends a hang.
add_test(NAME web_orca_test
         COMMAND dbus-run-session -- ${TAVRIN_WEB_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/web_orca_test.py
                 $<TARGET_FILE:tavrin>)
set_tests_properties(web_orca_test PROPERTIES RUN_SERIAL TRUE TIMEOUT 900 LABELS web)

# The page in Firefox ESR, through WebDriver BiDi.
tavrin_web_test(web_firefox_test $<TARGET_FILE:tavrin>)

# The page in WebKit (WebKitGTK's MiniBrowser) read through AT-SPI, on an X
# server, session bus and accessibility bus of the test's own.
add_test(NAME web_webkit_atspi_test
         COMMAND dbus-run-session -- ${TAVRIN_WEB_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/web_webkit_atspi_test.py
                 $<TARGET_FILE:tavrin>)
set_tests_properties(web_webkit_atspi_test PROPERTIES TIMEOUT 300 LABELS web)
