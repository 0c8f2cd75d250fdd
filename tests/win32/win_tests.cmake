# In-process tests of the Win32 window: the window is made in the test
# program, which reads its pixels and sends it messages.
add_library(win_helpers STATIC win_helpers.cpp win_helpers.h)
target_link_libraries(win_helpers PUBLIC tavrin_win32 gtest)
target_include_directories(win_helpers PUBLIC ${tests})  # the tests' own expectations
tavrin_setup_target(win_helpers)
foreach(suite win_layout_test win_paint_test win_input_test win_keys_test win_commands_test)
    tavrin_wine_test(${suite} ${suite}.cpp)
    target_link_libraries(${suite} PRIVATE win_helpers)
endforeach()
# With a node allocation that fails when asked to.
tavrin_wine_test(win_oom_test win_oom_test.cpp ${tests}/failing_nodes.cpp)
target_include_directories(win_oom_test PRIVATE ${tests})
# The layout again with the system reporting a higher DPI, as Wine does to
# every program and Windows to one that asks to scale itself: the same
# window, the same button face.
foreach(dpi 120 144 192)
    add_test(NAME win_layout_test_${dpi}dpi COMMAND win_layout_test)
    tavrin_wine_test_properties(win_layout_test_${dpi}dpi)
    set_tests_properties(win_layout_test_${dpi}dpi PROPERTIES ENVIRONMENT "TAVRIN_WINE_DISPLAY=own;TAVRIN_WINE_DPI=${dpi}")
endforeach()
# The grid as screen readers see it, through MSAA and UI Automation.
tavrin_wine_test(win_accessibility_test win_accessibility_test.cpp win_automation_test.cpp win_reader_thread_test.cpp
                 uia_client.h)
target_link_libraries(win_accessibility_test PRIVATE win_helpers)
# A screen reader of ours in a second process, reading a running tavrin.exe
# through MSAA while real X input moves its current cell.
add_executable(win_msaa_reader msaa_reader.cpp)
target_link_libraries(win_msaa_reader PRIVATE oleacc oleaut32 ole32)
tavrin_setup_target(win_msaa_reader)
tavrin_link_statically(win_msaa_reader)
add_test(NAME win_msaa_reader_test
         COMMAND ${PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/msaa_reader_test.py --exe $<TARGET_FILE:tavrin>
                 --reader $<TARGET_FILE:win_msaa_reader> --prefix ${TAVRIN_WINEPREFIX} --wine ${WINE}
                 --wineserver ${WINESERVER} --xvfb ${XVFB} --xdotool ${XDOTOOL})
tavrin_wine_test_properties(win_msaa_reader_test)
