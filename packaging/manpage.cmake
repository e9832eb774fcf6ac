# Makes one manual page from a program's --help and --version with help2man, gzipped:
#   cmake -DPROGRAM=path -DHELP2MAN=path -DGZIP=path -DOUTPUT=NAME.1.gz -P manpage.cmake
# The name line's description is the summary paragraph that follows the usage line.
execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()
string(REGEX MATCH "\n\n([^\n]+(\n[^\n]+)*)\n\n" summary "${help}")
string(STRIP "${CMAKE_MATCH_1}" summary)
string(REPLACE "\n" " " summary "${summary}")
string(REGEX REPLACE "\\.$" "" summary "${summary}")
string(SUBSTRING "${summary}" 0 1 first)
string(SUBSTRING "${summary}" 1 -1 rest)
string(TOLOWER "${first}" first)
string(REGEX REPLACE "\\.gz$" "" page "${OUTPUT}")
execute_process(
  COMMAND "${HELP2MAN}" --no-info --section=1 --name=${first}${rest} --output=${page}
          "${PROGRAM}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed for ${PROGRAM}: ${status}")
endif()
execute_process(COMMAND "${GZIP}" -n -9 -f "${page}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed for ${page}: ${status}")
endif()
