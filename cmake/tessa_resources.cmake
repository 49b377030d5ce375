# tessa_add_resource_file(<target> SOURCE <file.r> OUTPUT <file.rsc>
#                         [INCLUDE_DIRS <dir>...] [DEPENDS <file>...])
# Compiles a resource source into a host resource file during the build
# with `tessa mkres` (the resource compiler module run by the host program)
# and adds <target>, which builds it. hostapi/ is always on the include
# path, so sources can include the host's resource headers (string lists:
# apx_stringlist_rsc.h). Name in DEPENDS every other file the source
# includes, so that a change to it rebuilds the resource file.
function(tessa_add_resource_file target)
  cmake_parse_arguments(PARSE_ARGV 1 RSC "" "SOURCE;OUTPUT" "INCLUDE_DIRS;DEPENDS")
  if(NOT RSC_SOURCE OR NOT RSC_OUTPUT)
    message(FATAL_ERROR "tessa_add_resource_file(${target}): SOURCE and OUTPUT are required")
  endif()
  set(include_args -i ${CMAKE_SOURCE_DIR}/hostapi)
  foreach(dir ${RSC_INCLUDE_DIRS})
    list(APPEND include_args -i ${dir})
  endforeach()
  add_custom_command(
    OUTPUT ${RSC_OUTPUT}
    COMMAND $<TARGET_FILE:tessa> mkres ${include_args} -o ${RSC_OUTPUT} ${RSC_SOURCE}
    DEPENDS tessa mkresdlm ${RSC_SOURCE} ${CMAKE_SOURCE_DIR}/hostapi/apx_stringlist_rsc.h ${RSC_DEPENDS}
    COMMENT "Compiling ${RSC_OUTPUT} with tessa mkres"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${RSC_OUTPUT})
endfunction()
