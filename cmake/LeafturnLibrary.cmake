# leafturn_library(NAME FOLDER [LINKS libraries...] SOURCES files...)
#
# One library per folder of src/. Its headers are seen, as "FOLDER/Name.h", through an include
# folder of its own in the build tree that holds nothing but FOLDER, so a file can include only
# the headers of its own library and of the libraries it links: an include against the layering
# fails to build. A library without sources is an interface (its headers only).
function(leafturn_library name folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LINKS;SOURCES")
  set(view ${CMAKE_BINARY_DIR}/include/${name})
  get_filename_component(parent ${view}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${view}/${folder} SYMBOLIC)
  if(arg_SOURCES)
    add_library(${name} STATIC ${arg_SOURCES})
    target_include_directories(${name} PUBLIC ${view})
    target_link_libraries(${name} PUBLIC ${arg_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${view})
    target_link_libraries(${name} INTERFACE ${arg_LINKS})
  endif()
endfunction()
