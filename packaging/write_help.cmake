# Writes a program's --help text to a file: cmake -DPROGRAM=... -DOUTPUT=... -P write_help.cmake
execute_process(
  COMMAND ${PROGRAM} --help
  OUTPUT_FILE ${OUTPUT}.part
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "${PROGRAM} --help ended with ${status}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
