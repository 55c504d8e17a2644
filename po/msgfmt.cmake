# Runs msgfmt --check on PO into MO, leaving out its warning about CR LF in
# texts: the message boxes join lines with CR LF, on purpose.
execute_process(COMMAND ${MSGFMT} --check --output-file=${MO} ${PO}
  RESULT_VARIABLE result ERROR_VARIABLE errors)
string(REGEX REPLACE "[^\n]*should not contain the '\\\\r' escape sequence\n" "" errors "${errors}")
if(errors)
  message("${errors}")
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "msgfmt failed on ${PO}")
endif()
