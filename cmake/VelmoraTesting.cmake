# A sanitized build runs its code several times slower: its tests get time-outs
# that many times longer, and the waits inside them scale by the same factor
# (TestSupport::time_factor).
if(VELMORA_SANITIZE)
  set(VELMORA_TEST_TIME_FACTOR 5)
else()
  set(VELMORA_TEST_TIME_FACTOR 1)
endif()

# velmora_add_test(<name> SOURCES <files...> [LIBS <libs...>] [GUI] [XVFB] [TIMEOUT <s>])
#
# One QtTest program registered with CTest. Every test gets a temporary settings
# store and home from the test support library. GUI tests run on the offscreen
# platform; XVFB tests (OpenGL, screenshots) run in a virtual X server.
function(velmora_add_test name)
  cmake_parse_arguments(T "GUI;XVFB" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE velmora_test_support ${T_LIBS} velmora_warnings)
  target_compile_definitions(${name} PRIVATE
    VELMORA_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    VELMORA_EDITOR_EXECUTABLE="$<TARGET_FILE:velmora-editor>")
  if(VELMORA_USE_PCH)
    target_precompile_headers(${name} REUSE_FROM velmora_test_pch)
  endif()

  if(T_XVFB)
    add_test(NAME ${name}
      COMMAND xvfb-run -a -s "-screen 0 1600x1200x24" $<TARGET_FILE:${name}>)
    set(platform "QT_QPA_PLATFORM=xcb")
  else()
    add_test(NAME ${name} COMMAND ${name})
    set(platform "QT_QPA_PLATFORM=offscreen")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${VELMORA_TEST_TIME_FACTOR}")
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "${platform};QT_QUICK_BACKEND=software;LIBGL_ALWAYS_SOFTWARE=1;SDL_AUDIODRIVER=dummy;VELMORA_SCREENSHOT_DIR=${PROJECT_BINARY_DIR}/screenshots")
endfunction()
