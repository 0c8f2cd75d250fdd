# tavrin.exe's resources: the icon (made from data/tavrin.svg at build time,
# so the tree keeps no Windows icon of its own), the application manifest and
# the version details, all from project() and LICENSE.
if(NOT TARGET tavrin)
    message(FATAL_ERROR "windows_resources.cmake is included after the tavrin target is made")
endif()
enable_language(RC)

include(${CMAKE_CURRENT_LIST_DIR}/windows_identity.cmake)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)  # librsvg2-bin
find_program(ICOTOOL icotool REQUIRED)            # icoutils

set(resource_dir ${CMAKE_CURRENT_BINARY_DIR}/tavrin_resources)
set(icon ${resource_dir}/tavrin.ico)
set(tavrin_icon_file ${icon})  # the setup program shows it too
set(icon_source ${PROJECT_SOURCE_DIR}/data/tavrin.svg)

# Windows picks the nearest size for each use: 16 and 24 for small icons
# and lists, 32 and 48 for the desktop and Explorer, 256 (stored as PNG,
# as Windows expects at that size) for large views.
set(icon_commands)
set(icon_images)
foreach(size 16 24 32 48 256)
    set(png ${resource_dir}/tavrin-${size}.png)
    list(APPEND icon_commands COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${icon_source})
    if(size EQUAL 256)
        list(APPEND icon_images --raw=${png})
    else()
        list(APPEND icon_images ${png})
    endif()
endforeach()
add_custom_command(OUTPUT ${icon}
                   ${icon_commands}
                   COMMAND ${ICOTOOL} --create --output=${icon} ${icon_images}
                   DEPENDS ${icon_source}
                   COMMENT "Making tavrin.ico from tavrin.svg"
                   VERBATIM)
add_custom_target(tavrin_icon DEPENDS ${icon})

configure_file(${PROJECT_SOURCE_DIR}/ui/win32/tavrin.manifest.in ${resource_dir}/tavrin.manifest @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/ui/win32/version.rc.in ${resource_dir}/version.rc @ONLY)

set(resource_script ${PROJECT_SOURCE_DIR}/ui/win32/tavrin.rc)
target_sources(tavrin PRIVATE ${resource_script})
# windres looks for the files the script names in its include folders.
set_source_files_properties(${resource_script} PROPERTIES
    INCLUDE_DIRECTORIES ${resource_dir}
    OBJECT_DEPENDS "${icon};${resource_dir}/tavrin.manifest;${resource_dir}/version.rc")
add_dependencies(tavrin tavrin_icon)
