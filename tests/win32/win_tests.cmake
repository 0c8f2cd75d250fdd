# In-process tests of the Win32 window: the window is made in the test
# program, which reads its pixels and sends it messages.
add_library(win_helpers STATIC win_helpers.cpp win_helpers.h)
target_link_libraries(win_helpers PUBLIC tavrin_win32 gtest)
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
