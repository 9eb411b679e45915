# Installs the build into WORK_DIR/prefix and plays SCRIPT with the installed program from WORK_DIR/elsewhere.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
set(elsewhere ${WORK_DIR}/elsewhere)
file(MAKE_DIRECTORY ${elsewhere})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status})")
endif()

foreach(installed bin/vexlora share/vexlora/assets/vexlora.ini share/vexlora/assets/BG_BLACK.png
                  share/applications/vexlora.desktop share/pixmaps/vexlora.png)
  if(NOT EXISTS ${prefix}/${installed})
    message(FATAL_ERROR "the install lacks ${installed}")
  endif()
endforeach()
file(READ ${prefix}/share/applications/vexlora.desktop entry)
foreach(line "Exec=vexlora" "Icon=vexlora" "Type=Application")
  string(FIND "${entry}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()

# No settings file named by the environment: the program must find the one it installed.
unset(ENV{VEXLORA_CONFIG})
execute_process(COMMAND ${prefix}/bin/vexlora --headless --script ${SCRIPT} --data-dir ${elsewhere}/data
                WORKING_DIRECTORY ${elsewhere}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed program failed (${status}):\n${output}")
endif()
if(NOT EXISTS ${elsewhere}/menu.png)
  message(FATAL_ERROR "the installed program wrote no screenshot:\n${output}")
endif()
foreach(complaint "cannot read" "unknown screen" "[error]")
  string(FIND "${output}" "${complaint}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the installed program reported a problem (${complaint}):\n${output}")
  endif()
endforeach()
