# Packages that come out the same, byte for byte, from every build of one
# commit, whatever the build folder, umask, time zone, locale and clock:
# included before include(CPack), for the Debian package and for the
# Windows setup program and ZIP alike. Every file and directory gets the
# standard mode (0755 directories and programs, 0644 the rest) and the time
# TAVRIN_SOURCE_DATE_EPOCH (cmake/source_date_epoch.cmake); what CPack's
# writers take from the machine is put right after it packs (see
# packaging/reproducible_packages.py). Packing needs Python 3.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/source_date_epoch.cmake)

# Directories that install() makes on the way, as when cpack stages.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

find_program(TAVRIN_PYTHON3 python3)
# Handed to cpack through CPackConfig.cmake.
set(CPACK_TAVRIN_SOURCE_DATE_EPOCH ${TAVRIN_SOURCE_DATE_EPOCH})
set(CPACK_TAVRIN_PYTHON3 ${TAVRIN_PYTHON3})
set(CPACK_TAVRIN_PACKAGING_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/packaging/reproducible_packages.py)
# Before each generator: SOURCE_DATE_EPOCH for cpack and what it runs.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/packaging/cpack_environment.cmake)
# After staging and before packing; after packing.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/packaging/staged_tree.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/packaging/packed_files.cmake)
