# The machine's code as one static library per layer, each linked only to
# the layers below it.
#
# quiz_layer(NAME DIR folder [EXCLUDE file...] LINKS lower...)
#   Library quiz_NAME from the folder's .cpp files (a glob, so that new files
#   join without edits). Its code and its users see the folder's headers and
#   those of the layers it links, nothing else: the include root of a layer
#   holds a link to its own folder only, so an include that runs upwards
#   names a file the compiler cannot find.

set(QUIZ_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)

# The include root of one layer: QUIZ_LAYER_ROOT/NAME/FOLDER -> the folder.
function(quiz_layer_headers target name folder)
  set(root ${QUIZ_LAYER_ROOT}/${name})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

function(quiz_layer name)
  cmake_parse_arguments(QL "" "DIR" "EXCLUDE;LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${QL_DIR}/*.cpp)
  foreach(f ${QL_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${QL_DIR}/${f})
  endforeach()
  add_library(quiz_${name} STATIC ${sources})
  quiz_layer_headers(quiz_${name} ${name} ${QL_DIR})
  if(QL_LINKS)
    target_link_libraries(quiz_${name} PUBLIC ${QL_LINKS})
  endif()
endfunction()
