# Checks that the folders of the editor keep their layers.
#
#   cmake -DVELMORA_SOURCE_DIR=<repository> -P cmake/check_layers.cmake
#
# Every header a file of src/<folder> includes by its folder ("core/quest.h",
# also in the <header> of a .ui form) and every velmora_<folder> library its
# CMakeLists.txt links must belong to its own folder or to a folder below it.
# The engine includes nothing of Qt, of the style kit or of src. A folder of
# src that the table does not know fails the check: give it its place first.
cmake_minimum_required(VERSION 3.25)

if(NOT VELMORA_SOURCE_DIR)
  message(FATAL_ERROR "Give the repository with -DVELMORA_SOURCE_DIR=<path>")
endif()

# The folders of src from the bottom up, each with the folders it may use.
# Editors of one layer do not use each other: what two of them share moves
# down to the editor kit (or to the workspace, for the quest's own widgets).
# The entity dialog stands above the tileset editor, whose pattern chooser
# and picker it shows for tiles.
set(layers core models map editor_kit workspace
    tileset_editor entity_dialog sprite_editor text_resources scripts
    map_editor shader_editor shell)
set(below_core "")
set(below_models core)
set(below_map core models)
set(below_editor_kit core models map)
set(below_workspace core models map editor_kit)
set(editors_below core models map editor_kit workspace)
set(below_tileset_editor ${editors_below})
set(below_entity_dialog ${editors_below} tileset_editor)
set(below_sprite_editor ${editors_below})
set(below_text_resources ${editors_below})
set(below_scripts ${editors_below})
set(below_map_editor ${editors_below} tileset_editor entity_dialog sprite_editor text_resources scripts)
set(below_shader_editor ${below_map_editor} map_editor)
set(below_shell ${below_shader_editor} shader_editor)
# Folders without code of their own.
set(data_folders resources translations)
# The widget layers, which alone may use the style kit.
set(widget_layers editor_kit workspace tileset_editor entity_dialog sprite_editor text_resources
    scripts map_editor shader_editor shell)

set(violations "")

# The folder of src that an include or a library names, or "" for anything else.
function(layer_of name result)
  set(${result} "" PARENT_SCOPE)
  foreach(layer IN LISTS layers)
    if(name STREQUAL layer)
      set(${result} ${layer} PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

function(check_use file folder used what)
  if(used STREQUAL folder)
    return()
  endif()
  list(FIND below_${folder} ${used} index)
  if(index EQUAL -1)
    set(violations "${violations}${file}: ${what} of the higher or sibling layer '${used}'\n" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB folders RELATIVE "${VELMORA_SOURCE_DIR}/src" "${VELMORA_SOURCE_DIR}/src/*")
list(SORT folders)
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY "${VELMORA_SOURCE_DIR}/src/${folder}")
    continue()
  endif()
  list(FIND data_folders ${folder} data_index)
  if(NOT data_index EQUAL -1)
    continue()
  endif()
  layer_of(${folder} known)
  if(NOT known)
    string(APPEND violations "src/${folder}: a folder without a place in the layer table (cmake/check_layers.cmake)\n")
    continue()
  endif()
  list(FIND widget_layers ${folder} widget_index)

  file(GLOB_RECURSE files RELATIVE "${VELMORA_SOURCE_DIR}"
    "${VELMORA_SOURCE_DIR}/src/${folder}/*.h" "${VELMORA_SOURCE_DIR}/src/${folder}/*.cpp"
    "${VELMORA_SOURCE_DIR}/src/${folder}/*.ui")
  list(SORT files)
  foreach(file IN LISTS files)
    file(STRINGS "${VELMORA_SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include|<header>")
    foreach(line IN LISTS lines)
      set(used "")
      if(line MATCHES "#[ \t]*include[ \t]*[\"<]([A-Za-z0-9_]+)/")
        set(used ${CMAKE_MATCH_1})
      elseif(line MATCHES "<header>([A-Za-z0-9_]+)/")
        set(used ${CMAKE_MATCH_1})
      endif()
      if(used)
        if(used STREQUAL "stylekit" AND widget_index EQUAL -1)
          string(APPEND violations "${file}: includes the style kit below the widget layers\n")
        endif()
        layer_of(${used} used_layer)
        if(used_layer)
          check_use(${file} ${folder} ${used_layer} "includes a header")
        endif()
      endif()
    endforeach()
  endforeach()

  file(GLOB_RECURSE lists RELATIVE "${VELMORA_SOURCE_DIR}" "${VELMORA_SOURCE_DIR}/src/${folder}/CMakeLists.txt")
  foreach(list_file IN LISTS lists)
    file(READ "${VELMORA_SOURCE_DIR}/${list_file}" content)
    string(REGEX MATCHALL "target_link_libraries\\([^)]*\\)" links "${content}")
    foreach(link IN LISTS links)
      string(REGEX MATCHALL "velmora_[a-z_]+" libraries "${link}")
      foreach(library IN LISTS libraries)
        string(REGEX REPLACE "^velmora_" "" name ${library})
        if(name STREQUAL "stylekit" AND widget_index EQUAL -1)
          string(APPEND violations "${list_file}: links the style kit below the widget layers\n")
        endif()
        layer_of(${name} used_layer)
        if(used_layer)
          check_use(${list_file} ${folder} ${used_layer} "links the library")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

# The engine stands alone: no Qt, no style kit, nothing of the editor.
file(GLOB_RECURSE engine_files RELATIVE "${VELMORA_SOURCE_DIR}"
  "${VELMORA_SOURCE_DIR}/engine/*.h" "${VELMORA_SOURCE_DIR}/engine/*.cpp")
list(SORT engine_files)
foreach(file IN LISTS engine_files)
  file(STRINGS "${VELMORA_SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z0-9_/]*|q[a-z0-9_]*\\.h)>")
      string(APPEND violations "${file}: the engine includes Qt (${CMAKE_MATCH_1})\n")
    elseif(line MATCHES "#[ \t]*include[ \t]*[\"<]([A-Za-z0-9_]+)/")
      set(used ${CMAKE_MATCH_1})
      layer_of(${used} used_layer)
      if(used_layer OR used STREQUAL "stylekit")
        string(APPEND violations "${file}: the engine includes '${used}'\n")
      endif()
    endif()
  endforeach()
endforeach()
if(EXISTS "${VELMORA_SOURCE_DIR}/engine/CMakeLists.txt")
  file(READ "${VELMORA_SOURCE_DIR}/engine/CMakeLists.txt" content)
  if(content MATCHES "Qt6::|velmora_(core|stylekit)")
    string(APPEND violations "engine/CMakeLists.txt: the engine links Qt or the editor\n")
  endif()
endif()

if(violations)
  # One line per violation, unwrapped, then the failure.
  message(NOTICE "${violations}")
  message(FATAL_ERROR "Layer check failed")
endif()
message(STATUS "Layer check passed")
