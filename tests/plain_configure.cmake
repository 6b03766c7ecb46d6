# Configures the project as scripts/run does, with GoogleTest, Qt Test and Google Benchmark
# made unfindable, to show that building the program needs none of them.
#   cmake -DSOURCE_DIR=<tree> -DSCRATCH=<folder> -DGENERATOR=<generator> -P plain_configure.cmake
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${SCRATCH}" -G "${GENERATOR}"
          -DCMAKE_BUILD_TYPE=Release -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
          -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the plain configuration failed:\n${out}")
endif()
file(STRINGS "${SCRATCH}/CMakeCache.txt" options REGEX "^KELVARA_(TESTS|BENCH):BOOL=ON$")
if(options)
  message(FATAL_ERROR "on by default: ${options}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
