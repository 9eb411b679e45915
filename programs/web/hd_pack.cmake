# Packs the high-density pack of the asset pack ASSETS into DATA with its loader JS: everything under hd/,
# and every other file that has no high-density twin there, the guide's voices left out (fetched as needed).
# A file's twin is hd/ followed by its own name, or for a picture X.png the WebP hd/X.webp (a sheet's page
# included). The packed names are written to LIST, one a line; without PACKAGER only the list is made.
#   cmake -DASSETS=... -DLIST=... [-DDATA=... -DJS=... -DPACKAGER=file_packager.py] -P hd_pack.cmake
cmake_minimum_required(VERSION 3.20)
file(GLOB_RECURSE files RELATIVE ${ASSETS} ${ASSETS}/*)
list(SORT files)
set(packed "")
foreach(f ${files})
  if(f MATCHES "(^|/)narration_[^/]*\\.mp3$")
    continue()
  endif()
  if(NOT f MATCHES "^hd/")
    string(REGEX REPLACE "\\.png$" ".webp" picture_twin "${f}")
    if(EXISTS ${ASSETS}/hd/${f} OR EXISTS ${ASSETS}/hd/${picture_twin})
      continue()
    endif()
  endif()
  list(APPEND packed ${f})
endforeach()
list(JOIN packed "\n" listed)
file(WRITE ${LIST} "${listed}\n")

if(PACKAGER)
  # The packager reads "source@destination"; an @ in a name is written @@.
  set(arguments "")
  string(REPLACE "@" "@@" folder "${ASSETS}")
  foreach(f ${packed})
    string(REPLACE "@" "@@" f "${f}")
    list(APPEND arguments "${folder}/${f}@/assets/${f}")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
                          python3 ${PACKAGER} ${DATA} --preload ${arguments} --js-output=${JS} --no-node
                  OUTPUT_FILE ${LIST}.log ERROR_VARIABLE problems RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot pack ${DATA}: ${problems}")
  endif()
endif()
