# Copies the guide's voices of the asset pack ASSETS (narration_*.mp3 at its root and in each language's
# folder) into VOICES under the same relative names, and removes voices the pack no longer has.
cmake_minimum_required(VERSION 3.20)
file(GLOB_RECURSE wanted RELATIVE ${ASSETS} ${ASSETS}/narration_*.mp3)
file(GLOB_RECURSE held RELATIVE ${VOICES} ${VOICES}/*)
foreach(f ${held})
  if(NOT f IN_LIST wanted)
    file(REMOVE ${VOICES}/${f})
  endif()
endforeach()
foreach(f ${wanted})
  get_filename_component(dir ${VOICES}/${f} DIRECTORY)
  file(COPY ${ASSETS}/${f} DESTINATION ${dir})
endforeach()
