# The program's modules: the CUPS printer (leafturn-cups.so) and the page layout of rendering
# queues (leafturn-pages.so), each loaded with dlopen at its first use, so that a session maps
# only the libraries of what it does. The program loads them only from one folder: beside itself
# when it runs from this build tree, else the absolute folder they are installed in.

# The program's private folder, in Debian's multiarch form where the compiler names it.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(LEAFTURN_MODULE_DIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/leafturn)
else()
  set(LEAFTURN_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/leafturn)
endif()
set(LEAFTURN_INSTALLED_MODULES ${CMAKE_INSTALL_PREFIX}/${LEAFTURN_MODULE_DIR})
if(NOT IS_ABSOLUTE ${LEAFTURN_INSTALLED_MODULES})
  message(FATAL_ERROR "CMAKE_INSTALL_PREFIX must be an absolute path: the program looks for its "
                      "modules there")
endif()

# What the program and its modules must agree on: this version, and what passes between them.
# A module that shows another is from another build, and the program refuses it.
set(LEAFTURN_BOUNDARY_FILES src/devices/PrinterDevice.h src/devices/PrinterCondition.h
    src/host/pages/PageLayoutEntry.h src/host/printer/CupsPrinterModule.h)
set(LEAFTURN_BOUNDARY "")
foreach(file ${LEAFTURN_BOUNDARY_FILES})
  file(SHA256 ${CMAKE_SOURCE_DIR}/${file} hash)
  string(APPEND LEAFTURN_BOUNDARY ${hash})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${file})
endforeach()
string(SHA256 LEAFTURN_BOUNDARY "${LEAFTURN_BOUNDARY}")
string(SUBSTRING ${LEAFTURN_BOUNDARY} 0 16 LEAFTURN_BOUNDARY)
set(LEAFTURN_BUILD "${PROJECT_VERSION}/${LEAFTURN_BOUNDARY}")

# A module is bound whole when it is loaded, though the program asks dlopen for lazy binding: a
# function that one of its libraries lacks (after an upgrade) refuses the module there, as a
# library that is missing does, rather than end the program at its first call. The libraries it
# brings are bound as each asks for itself, most of them at once.
function(leafturn_bind_at_load target)
  target_link_options(${target} PRIVATE -Wl,-z,now)
endfunction()

# leafturn_module(TARGET FILE_NAME LINKS libraries... SOURCES files...)
#
# A module built beside the program and installed in LEAFTURN_MODULE_DIR as FILE_NAME.so. It
# shows only what its sources mark visible (its entry and leafturn_module_build, which holds
# LEAFTURN_BUILD).
function(leafturn_module target file)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LINKS;SOURCES")
  add_library(${target} MODULE ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE ${arg_LINKS})
  target_compile_definitions(${target} PRIVATE LEAFTURN_BUILD="${LEAFTURN_BUILD}")
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${file} PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  # A library the module needs and that is missing would be found only by dlopen: the link
  # checks. Not in sanitizer builds, whose runtime clang links into the program alone.
  if(NOT LEAFTURN_SANITIZE AND NOT LEAFTURN_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  leafturn_bind_at_load(${target})
  # Its own copy of the C++ runtime and of the program's libraries, none of it shown: the
  # module neither offers the program its symbols nor takes the program's.
  if(LEAFTURN_OWN_RUNTIME)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc
                        -Wl,--exclude-libs,ALL)
  endif()
  install(TARGETS ${target} LIBRARY DESTINATION ${LEAFTURN_MODULE_DIR})
endfunction()
