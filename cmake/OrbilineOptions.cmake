# Every target of the project gets the same warnings and, when asked, the sanitizers.
add_library(orbiline_options INTERFACE)
target_compile_options(orbiline_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wnon-virtual-dtor
  -Wold-style-cast -Woverloaded-virtual -Wimplicit-fallthrough -Werror)

if(ORBILINE_SANITIZE)
  set(orbiline_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(orbiline_options INTERFACE ${orbiline_sanitizers})
  target_link_options(orbiline_options INTERFACE ${orbiline_sanitizers})
endif()

# orbiline_library(NAME SOURCES... DEPENDS deps...)
function(orbiline_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC orbiline_options ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
endfunction()
