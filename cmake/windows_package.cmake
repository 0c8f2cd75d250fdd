# The Windows packages, both made by cpack in the Windows build folder:
# tavrin-<version>-win64.exe, a setup program (NSIS, from the template in
# cmake/nsis), and tavrin-<version>-win64.zip. They hold the program, its
# licence and a short text, with Windows line ends.
include(${CMAKE_CURRENT_LIST_DIR}/windows_identity.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/reproducible_packages.cmake)

set(package_texts ${CMAKE_CURRENT_BINARY_DIR}/tavrin_package)
# LICENSE.txt: with an extension Explorer opens it in Notepad.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${package_texts}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/data/windows/README.txt.in ${package_texts}/README.txt @ONLY NEWLINE_STYLE CRLF)

# cpack packs what the build made, without building every test first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
install(TARGETS tavrin RUNTIME DESTINATION .)
install(FILES ${package_texts}/LICENSE.txt ${package_texts}/README.txt DESTINATION .)
# The files the setup program installs, fixed here: it replaces or removes
# only these names (and its uninstaller), never a file it finds beside them.
set(CPACK_TAVRIN_PACKAGE_FILES "tavrin.exe|LICENSE.txt|README.txt|")

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME tavrin)
set(CPACK_PACKAGE_VENDOR ${TAVRIN_VENDOR})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sixteen-state cellular automaton on a torus")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${package_texts}/LICENSE.txt)

set(CPACK_PACKAGE_INSTALL_DIRECTORY tavrin)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY tavrin)
set(CPACK_NSIS_PACKAGE_NAME tavrin)
set(CPACK_NSIS_DISPLAY_NAME tavrin)
set(CPACK_NSIS_INSTALLED_ICON_NAME tavrin.exe)
set(CPACK_NSIS_MUI_ICON ${tavrin_icon_file})
set(CPACK_NSIS_MUI_UNIICON ${tavrin_icon_file})
set(CPACK_NSIS_LEGAL_COPYRIGHT "${TAVRIN_COPYRIGHT}, MIT License")
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_NSIS_MODIFY_PATH OFF)
# Our template: for all users or just for one, no start menu folder page, no
# keys beyond the uninstall entry.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/nsis)

include(CPack)
