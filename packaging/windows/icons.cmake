# Icons inside the Windows executables: each program's SVG of packaging/icons made into an
# .ico at build time, and a resource script that makes it the .exe's first icon (the one
# Explorer and the taskbar show). Without rsvg-convert or icotool the programs build without
# an icon. Elsewhere than Windows the function does nothing.
#   include(${PROJECT_SOURCE_DIR}/packaging/windows/icons.cmake)
#   cell_windows_icon(CellEditor io.github.celltoolset.CellEditor)
include_guard(GLOBAL)

set(CELL_WINDOWS_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
get_filename_component(CELL_ICONS_DIR ${CMAKE_CURRENT_LIST_DIR}/../icons ABSOLUTE)

if(WIN32)
  find_program(CELL_RSVG_CONVERT rsvg-convert)
  find_program(CELL_ICOTOOL icotool)
  if(NOT CELL_RSVG_CONVERT OR NOT CELL_ICOTOOL)
    message(WARNING "rsvg-convert or icotool not found: the programs get no icon "
                    "(scripts/install-deps.sh windows)")
  endif()
  # The resource compiler (windres) for the .rc files.
  if(NOT CMAKE_RC_COMPILER_LOADED)
    enable_language(RC)
  endif()
endif()

# TARGET: an executable; NAME: the icon's name in packaging/icons, without ".svg".
function(cell_windows_icon TARGET NAME)
  if(NOT WIN32 OR NOT CELL_RSVG_CONVERT OR NOT CELL_ICOTOOL)
    return()
  endif()
  set(svg ${CELL_ICONS_DIR}/${NAME}.svg)
  if(NOT EXISTS ${svg})
    message(FATAL_ERROR "cell_windows_icon: no icon ${svg}")
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${TARGET}_icon)
  set(ico ${dir}/${NAME}.ico)
  set(rc ${dir}/${TARGET}.rc)
  add_custom_command(
    OUTPUT ${ico}
    COMMAND ${CMAKE_COMMAND} -DSVG=${svg} -DICO=${ico} -DRSVG_CONVERT=${CELL_RSVG_CONVERT}
            -DICOTOOL=${CELL_ICOTOOL} -P ${CELL_WINDOWS_PACKAGING_DIR}/make_ico.cmake
    DEPENDS ${svg} ${CELL_WINDOWS_PACKAGING_DIR}/make_ico.cmake
    COMMENT "Windows icon of ${TARGET}"
    VERBATIM)
  # Resource 1 of type ICON; windres takes the path with forward slashes.
  file(CONFIGURE OUTPUT ${rc} CONTENT "1 ICON \"${ico}\"\n")
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${ico})
  target_sources(${TARGET} PRIVATE ${rc})
endfunction()
