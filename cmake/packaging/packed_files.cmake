# cpack runs this after packing, before it copies the packages to the build
# folder (CPACK_POST_BUILD_SCRIPTS): what the archive writers took from the
# machine is put right in CPACK_PACKAGE_FILES.
execute_process(COMMAND ${CPACK_TAVRIN_PYTHON3} ${CPACK_TAVRIN_PACKAGING_SCRIPT} packed
                        ${CPACK_TAVRIN_SOURCE_DATE_EPOCH} ${CPACK_PACKAGE_FILES}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Could not make ${CPACK_PACKAGE_FILES} reproducible")
endif()
