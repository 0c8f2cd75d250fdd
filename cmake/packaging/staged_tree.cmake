# cpack runs this after staging what it packs, before packing it
# (CPACK_PRE_BUILD_SCRIPTS): standard modes and one time for the whole tree.
if(NOT CPACK_TAVRIN_PYTHON3)
    message(FATAL_ERROR "Making the packages needs Python 3 (apt-get install python3), then configure again")
endif()
execute_process(COMMAND ${CPACK_TAVRIN_PYTHON3} ${CPACK_TAVRIN_PACKAGING_SCRIPT} stage
                        ${CPACK_TAVRIN_SOURCE_DATE_EPOCH} ${CPACK_TEMPORARY_DIRECTORY}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Could not set the staged files' modes and times")
endif()
