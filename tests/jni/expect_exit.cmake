# Runs COMMAND (a list) and fails unless it exits with EXPECTED and says nothing of a crash (a signal, the
# VM's fatal error report). Run with cmake -DCOMMAND=... -DEXPECTED=... -P.
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT code STREQUAL "${EXPECTED}")
  message(FATAL_ERROR "exited with '${code}', not ${EXPECTED}")
endif()
if("${out}${err}" MATCHES "SIGSEGV|SIGABRT|A fatal error has been detected|hs_err_pid|WARNING")
  message(FATAL_ERROR "the process reported a crash or a VM warning")
endif()
