# What screen readers find in the page: Chromium's accessibility tree, Orca
# reading the page in Chromium on a desktop of the test's own, and the page
# in Firefox ESR. Included by tests/web/CMakeLists.txt.

tavrin_web_test(web_a11y_test $<TARGET_FILE:tavrin>)
