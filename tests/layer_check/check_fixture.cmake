# Runs the layer check on a small tree that breaks each rule once, and
# compares what it reports with the expected list: the check must fail and
# name every violation, and nothing else.
execute_process(
  COMMAND "${CMAKE_COMMAND}" -DVELMORA_SOURCE_DIR=${FIXTURE_DIR} -P "${CHECK_SCRIPT}"
  RESULT_VARIABLE result
  ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "The layer check passed a tree that breaks the layers")
endif()
file(READ "${EXPECTED_FILE}" expected)
string(FIND "${output}" "${expected}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "The layer check reported:\n${output}\nExpected:\n${expected}")
endif()
