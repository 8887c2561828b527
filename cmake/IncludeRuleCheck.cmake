# Run by ctest (include_rule): the layers hold, in two ways.
#
# The include folders built by cmake/VelmoraAreas.cmake: CASES is a list of
# entries "ROOT|ALLOWED|ABOVE"; with the include folder ROOT the compiler's
# dependency output of `#include "ALLOWED"` is made (every header it includes
# in turn is found) and that of `#include "ABOVE"` fails because the header is
# not found.
#
# The ground names nothing above it: no file of SOURCE/common names a type
# that a header of another folder of SOURCE defines (class, struct, union,
# enum or alias), in code or in a forward declaration; comments and quoted
# texts do not count, nor a name the ground defines itself. KNOWN lists
# names the ground may still hold.
cmake_minimum_required(VERSION 3.25)
if(NOT COMPILER OR NOT CASES OR NOT WORK OR NOT SOURCE)
  message(FATAL_ERROR "IncludeRuleCheck: COMPILER, CASES, WORK and SOURCE are needed")
endif()
file(MAKE_DIRECTORY ${WORK})
set(failures 0)

# ------------------------------------------------------------ include folders
string(REPLACE "," ";" cases "${CASES}")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 root)
  list(GET parts 1 allowed)
  list(GET parts 2 above)
  foreach(kind allowed above)
    set(probe ${WORK}/probe.cpp)
    file(WRITE ${probe} "#include \"${${kind}}\"\n")
    execute_process(COMMAND ${COMPILER} -std=c++20 -M -I${root} ${probe}
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE out)
    if(kind STREQUAL "allowed" AND NOT rc EQUAL 0)
      message(SEND_ERROR "${root}: #include \"${allowed}\" should be found:\n${out}")
      math(EXPR failures "${failures} + 1")
    elseif(kind STREQUAL "above")
      if(rc EQUAL 0 OR NOT out MATCHES "No such file or directory")
        message(SEND_ERROR "${root}: #include \"${above}\" should fail, the folder is above:\n${out}")
        math(EXPR failures "${failures} + 1")
      else()
        message(STATUS "${root}: ${allowed} is found, ${above} is not")
      endif()
    endif()
  endforeach()
endforeach()

# ------------------------------------------------------- names in the ground
set(identifier "[A-Za-z_][A-Za-z0-9_]*")
set(blank "[ \t\r\n]")
set(definition "(class|struct|union|enum)${blank}+(class${blank}+|struct${blank}+)?${identifier}${blank}*(final${blank}*)?[:{]")
set(alias "using${blank}+${identifier}${blank}*=")

# defined_types(OUT TEXT): the types TEXT defines.
function(defined_types out text)
  set(names)
  string(REGEX MATCHALL "${definition}" found "${text}")
  foreach(d IN LISTS found)
    string(REGEX REPLACE "^(class|struct|union|enum)${blank}+(class${blank}+|struct${blank}+)?(${identifier}).*" "\\3" name "${d}")
    list(APPEND names ${name})
  endforeach()
  string(REGEX MATCHALL "${alias}" found "${text}")
  foreach(d IN LISTS found)
    string(REGEX REPLACE "^using${blank}+(${identifier}).*" "\\1" name "${d}")
    list(APPEND names ${name})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# code_of(OUT FILE): the file without comments (the compiler takes them out)
# and without character and string literals.
function(code_of out file)
  execute_process(COMMAND ${COMPILER} -fpreprocessed -dD -E -P -x c++ ${file}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${file}: ${err}")
  endif()
  string(REGEX REPLACE "'([^'\\\\\n]|\\\\.)+'" "" text "${text}")
  string(REGEX REPLACE "\"([^\"\\\\\n]|\\\\.)*\"" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The types of the folders above, each with its folder.
file(GLOB_RECURSE upper_headers RELATIVE ${SOURCE} ${SOURCE}/*.h)
set(upper_types)
foreach(header IN LISTS upper_headers)
  if(header MATCHES "^common/")
    continue()
  endif()
  file(READ ${SOURCE}/${header} text)
  defined_types(names "${text}")
  string(REGEX REPLACE "/.*" "" folder "${header}")
  foreach(name IN LISTS names)
    if(NOT name IN_LIST upper_types)
      list(APPEND upper_types ${name})
      set(folder_of_${name} ${folder})
    endif()
  endforeach()
endforeach()

# The names each file of the ground uses, and the types it defines.
file(GLOB ground_files RELATIVE ${SOURCE} ${SOURCE}/common/*.h ${SOURCE}/common/*.cpp)
set(ground_types)
foreach(file IN LISTS ground_files)
  code_of(code ${SOURCE}/${file})
  defined_types(names "${code}")
  list(APPEND ground_types ${names})
  string(REGEX MATCHALL "${identifier}" words "${code}")
  list(REMOVE_DUPLICATES words)
  set(words_of_${file} ${words})
endforeach()

foreach(file IN LISTS ground_files)
  foreach(name IN LISTS words_of_${file})
    if(name IN_LIST upper_types AND NOT name IN_LIST ground_types AND NOT name IN_LIST KNOWN)
      message(SEND_ERROR "src/${file} names ${name}, a type of src/${folder_of_${name}}")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()
foreach(name IN LISTS KNOWN)
  set(held FALSE)
  foreach(file IN LISTS ground_files)
    if(name IN_LIST words_of_${file})
      set(held TRUE)
    endif()
  endforeach()
  if(NOT held)
    message(STATUS "the ground no longer names ${name}: it can leave KNOWN")
  endif()
endforeach()
list(LENGTH upper_types type_count)
list(LENGTH ground_files file_count)
message(STATUS "${file_count} files of src/common checked against ${type_count} types of the folders above")

if(failures GREATER 0)
  message(FATAL_ERROR "the include rule does not hold (${failures})")
endif()
