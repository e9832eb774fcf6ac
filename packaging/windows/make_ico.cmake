# Makes one Windows icon from an SVG: PNGs at 16, 24, 32, 48 and 256 pixels by rsvg-convert,
# joined by icotool; the 256-pixel image is stored as PNG, as Windows reads it since Vista,
# which keeps the .ico (and the .exe holding it) small.
#   cmake -DSVG=in.svg -DICO=out.ico -DRSVG_CONVERT=... -DICOTOOL=... -P make_ico.cmake
foreach(var SVG ICO RSVG_CONVERT ICOTOOL)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "make_ico.cmake: ${var} is not set")
  endif()
endforeach()
if(NOT EXISTS "${SVG}")
  message(FATAL_ERROR "make_ico.cmake: no such SVG: ${SVG}")
endif()

get_filename_component(name "${ICO}" NAME_WE)
get_filename_component(dir "${ICO}" DIRECTORY)
set(work "${dir}/${name}.ico-png")
file(MAKE_DIRECTORY "${work}")

set(small)
foreach(size 16 24 32 48 256)
  set(png "${work}/${size}.png")
  execute_process(COMMAND "${RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}" "${SVG}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "make_ico.cmake: rsvg-convert could not draw ${SVG} at ${size} pixels")
  endif()
  if(NOT size EQUAL 256)
    list(APPEND small "${png}")
  endif()
endforeach()

execute_process(COMMAND "${ICOTOOL}" -c -o "${ICO}" ${small} -r "${work}/256.png"
                RESULT_VARIABLE status)
file(REMOVE_RECURSE "${work}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_ico.cmake: icotool could not make ${ICO}")
endif()
