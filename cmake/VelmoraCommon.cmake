# Common compile settings of every target of the project.

# Memory errors and undefined behaviour stop the program with a report.
if(VELMORA_SANITIZE)
  set(VELMORA_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
  add_compile_options(${VELMORA_SANITIZER_FLAGS})
  add_link_options(${VELMORA_SANITIZER_FLAGS})
endif()

# lld links a test program in about a third of the time the default linker
# takes, and a build links more than a hundred of them.
if(VELMORA_USE_LLD AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  find_program(VELMORA_LLD_PROGRAM ld.lld)
  if(VELMORA_LLD_PROGRAM)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

add_library(velmora_warnings INTERFACE)
target_compile_options(velmora_warnings INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wno-unused-parameter>)

# Precompiled Qt headers for the editor's Qt libraries: velmora_qt_pch for
# the widget layers, velmora_qt_core_pch for the layers without widgets
# (core, models, map), which must not see the widget headers.
function(velmora_qt_pch target)
  if(VELMORA_USE_PCH)
    target_precompile_headers(${target} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/qt_pch.h")
  endif()
endfunction()

function(velmora_qt_core_pch target)
  if(VELMORA_USE_PCH)
    target_precompile_headers(${target} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/qt_core_pch.h")
  endif()
endfunction()
