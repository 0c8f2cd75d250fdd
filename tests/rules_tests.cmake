# The shared rules' GoogleTest suites, each one program from rules_<name>.cpp
# (helpers only in headers); the Windows test tree builds the same list.
set(TAVRIN_RULES_TESTS
    rules_animationclock_test
    rules_cellcanvas_test
    rules_formhandlers_test
    rules_gridcursor_test
    rules_gridpicture_test
    rules_keyaction_test
    rules_layout_test
    rules_readermodel_test)
