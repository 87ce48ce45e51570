# Pictures and other data are compiled into the program and looked up by name and type.
#
# orbiline_resource_table(TARGET
#   ENTRIES NAME TYPE FILE [NAME TYPE FILE ...])
# makes an object library TARGET that defines the table the platform layer searches.
# Every executable links exactly one table.
set(ORBILINE_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResources.cmake)

function(orbiline_resource_table target)
  cmake_parse_arguments(ARG "" "" "ENTRIES" ${ARGN})
  list(LENGTH ARG_ENTRIES count)
  math(EXPR remainder "${count} % 3")
  if(NOT remainder EQUAL 0)
    message(FATAL_ERROR "orbiline_resource_table(${target}): ENTRIES must be NAME TYPE FILE triples")
  endif()
  set(files "")
  set(manifest "")
  set(index 0)
  while(index LESS count)
    list(GET ARG_ENTRIES ${index} name)
    math(EXPR index "${index} + 1")
    list(GET ARG_ENTRIES ${index} type)
    math(EXPR index "${index} + 1")
    list(GET ARG_ENTRIES ${index} file)
    math(EXPR index "${index} + 1")
    get_filename_component(file "${file}" ABSOLUTE)
    list(APPEND files "${file}")
    string(APPEND manifest "${name}|${type}|${file};")
  endwhile()
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  set(manifest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.resources)
  file(WRITE ${manifest_file}.in "${manifest}")
  configure_file(${manifest_file}.in ${manifest_file} COPYONLY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifest_file} -DOUTPUT=${output} -P ${ORBILINE_EMBED_SCRIPT}
    DEPENDS ${files} ${manifest_file} ${ORBILINE_EMBED_SCRIPT}
    COMMENT "Embedding resources for ${target}"
    VERBATIM)
  add_library(${target} OBJECT ${output})
  target_link_libraries(${target} PRIVATE orbiline_platform)
endfunction()
