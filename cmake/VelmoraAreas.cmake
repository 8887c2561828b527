# The layers of src/. Every folder is an area built as its own static library
# (velmora_<area>) that names the areas it stands on; src/common stands on
# nothing and src/app, the composition root, on every area.
#
# The compiler holds the layers: a target does not see src/ as a whole. Its
# include path is a folder of its own under build/include-roots/ holding one
# link per folder it may include: its own area, the areas it names and the
# areas those stand on. An `#include "area/..."` of any other folder fails to
# build with "No such file or directory". Tests get the same kind of folder
# (velmora_test_includes): their area, the areas their folder declares it
# uses, the composition root and the test helpers of those folders.

set(VELMORA_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include-roots)
# Made afresh by every configure: a dependency taken away takes its link away.
file(REMOVE_RECURSE ${VELMORA_INCLUDE_ROOTS})

# velmora_area_closure(OUT area...): the areas and every area they stand on,
# each once.
function(velmora_area_closure out)
  set(result)
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo area)
    if(NOT area IN_LIST result)
      list(APPEND result ${area})
      get_property(depends GLOBAL PROPERTY VELMORA_AREA_DEPENDS_${area})
      list(APPEND todo ${depends})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# velmora_include_folders(target [AREAS area...] [FOLDERS folder...]
#                         [TESTS folder...]): the target's include path, a
# folder of links named after the folders of src/ it may include: the AREAS
# with every area they stand on, and the FOLDERS as they are (src/app: the
# composition root without the areas below it). TESTS are folders of tests/
# whose helper headers the target includes.
function(velmora_include_folders target)
  cmake_parse_arguments(I "" "" "AREAS;FOLDERS;TESTS" ${ARGN})
  velmora_area_closure(areas ${I_AREAS})
  set(root ${VELMORA_INCLUDE_ROOTS}/${target})
  file(MAKE_DIRECTORY ${root}/src)
  foreach(folder IN LISTS areas I_FOLDERS)
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/src/${folder})
      message(FATAL_ERROR "${target}: no folder src/${folder}")
    endif()
    if(NOT EXISTS ${root}/src/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/src/${folder} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${root}/src)
  if(I_TESTS)
    file(MAKE_DIRECTORY ${root}/tests)
    foreach(folder IN LISTS I_TESTS)
      if(EXISTS ${CMAKE_SOURCE_DIR}/tests/${folder} AND NOT EXISTS ${root}/tests/${folder})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/tests/${folder} ${root}/tests/${folder} SYMBOLIC)
      endif()
    endforeach()
    target_include_directories(${target} PRIVATE ${root}/tests)
  endif()
endfunction()

# velmora_area(area [DEPENDS area...] [SOURCES file...] [LIBS target...]): the
# library velmora_<area> of the folder src/<area>, linked to the areas it
# stands on and to LIBS, and including only those.
function(velmora_area area)
  cmake_parse_arguments(A "" "" "DEPENDS;SOURCES;LIBS" ${ARGN})
  foreach(dep IN LISTS A_DEPENDS)
    if(NOT TARGET velmora_${dep})
      message(FATAL_ERROR "area ${area} stands on ${dep}, which is not built before it (src/CMakeLists.txt)")
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY VELMORA_AREA_DEPENDS_${area} ${A_DEPENDS})
  add_library(velmora_${area} STATIC ${A_SOURCES})
  list(TRANSFORM A_DEPENDS PREPEND velmora_ OUTPUT_VARIABLE dep_targets)
  target_link_libraries(velmora_${area} PUBLIC ${dep_targets} ${A_LIBS})
  target_compile_options(velmora_${area} PRIVATE ${VELMORA_WARNINGS})
  velmora_include_folders(velmora_${area} AREAS ${area})
endfunction()

# velmora_all_folders(OUT): every folder of src/ (programs and tools that
# stand above everything).
function(velmora_all_folders out)
  file(GLOB entries RELATIVE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/*)
  set(result)
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/${entry})
      list(APPEND result ${entry})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
