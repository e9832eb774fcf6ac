# Makes one manual page from a program's --help and --version with help2man, gzipped:
#   cmake -DPROGRAM=path -DHELP2MAN=path -DGZIP=path -DOUTPUT=NAME.1.gz -DPROGRAMS=A,B,..
#         -DDOCDIR=path [-DNAME=description] [-DINCLUDE=file.h2m] -P manpage.cmake
# The name line's description is NAME, or else the summary paragraph that follows the usage
# line. INCLUDE holds sections of the page's own (help2man --include); SEE ALSO names the
# other PROGRAMS and the documentation installed in DOCDIR.
string(REGEX REPLACE "\\.gz$" "" page "${OUTPUT}")
get_filename_component(self "${page}" NAME)
string(REGEX REPLACE "\\.1$" "" self "${self}")

if(NAME)
  set(description "${NAME}")
else()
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
  set(description "${first}${rest}")
endif()

# The page's SEE ALSO, after the sections of INCLUDE.
string(REPLACE "," ";" programs "${PROGRAMS}")
list(REMOVE_ITEM programs "${self}")
list(TRANSFORM programs PREPEND ".BR \\%")
list(TRANSFORM programs APPEND " (1)")
list(JOIN programs ",\n" see_also)
string(APPEND see_also ".\n"
  ".PP\n"
  "The documentation installed in \\fI\\%${DOCDIR}\\fR:\n"
  ".TP\n\\fIREADME.md\\fR\nthe toolset's overview\n"
  ".TP\n\\fIscript\\-language.md\\fR\n"
  "the script language of \\fB\\-\\-ui\\-script\\fR and its transcript\n"
  ".TP\n\\fIcell\\-json.md\\fR\nthe JSON text of \\fBcelltool to\\-json\\fR\n"
  ".TP\n\\fIsheet\\-json.md\\fR\nthe sheet description of \\fBcelltool sheet\\fR\n"
  ".TP\n\\fIpreparing\\-bitmaps.md\\fR\n"
  "the bitmaps the editors read, and \\fBcelltool bitmap\\fR that makes them\n"
  ".TP\n\\fIexamples/demo\\fR\na demo character to open\n")
set(include "${page}.h2m")
set(sections "")
if(INCLUDE)
  file(READ "${INCLUDE}" sections)
endif()
file(WRITE "${include}" "${sections}\n[SEE ALSO]\n${see_also}")

execute_process(
  COMMAND "${HELP2MAN}" --no-info --section=1 "--name=${description}" "--include=${include}"
          --output=${page} "${PROGRAM}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed for ${PROGRAM}: ${status}")
endif()
file(REMOVE "${include}")
execute_process(COMMAND "${GZIP}" -n -9 -f "${page}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed for ${page}: ${status}")
endif()
