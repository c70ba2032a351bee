# Fails when a source file outside platform/ includes a Qt header: the toolkit stays behind
# the platform layer. Tests drive the toolkit from outside and may use it, and so may a
# benchmark's toolkit side (bench/**/toolkit/): the toolkit's own widgets it measures us
# against, and the counters it puts on our windows. Run as: cmake -DSOURCE_DIR=<tree> -P QtIncludesCheck.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.hpp" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.cc")
set(offenders "")
foreach(source IN LISTS sources)
  if(source MATCHES "^(platform|tests|build[^/]*)/" OR source MATCHES "(^|/)CMakeFiles/"
     OR source MATCHES "^bench/(.*/)?toolkit/")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*<Q")
  foreach(line IN LISTS lines)
    list(APPEND offenders "${source}: ${line}")
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n" report)
  message(FATAL_ERROR "Qt headers included outside platform/:\n${report}")
endif()
