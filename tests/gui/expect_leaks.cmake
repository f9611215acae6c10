# Runs PROGRAM and passes only when the leak checker reports both blocks
# that its click handler loses: 13 bytes from operator new and the 30 of
# the text duplicated by g_strdup.
execute_process(COMMAND ${PROGRAM} OUTPUT_VARIABLE out ERROR_VARIABLE err)
foreach(expected "Direct leak of 13 byte" "Direct leak of 30 byte")
  string(FIND "${out}${err}" "${expected}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the leak checker did not report \"${expected}\":\n${err}")
  endif()
endforeach()
