# Embeds the files named in a resource list into a target.
#
# A list has one resource a line: TYPE NAME FILE. TYPE and NAME are a text or
# #number (an integer id); FILE is relative to the list's folder. Blank lines
# and lines starting with '#' (not followed by a digit: "#14" is an integer
# type) are skipped. The generated source defines
#   const ZkResourceTable& <function>();
# which the program (or a test) installs with ZkInstallResourceTable.
#
# GENERATED_LISTS names lists made by the build (with the files beside them);
# their resources join the table, and the command that makes a list is the
# dependency.
function(zc_embed_resources target list_file function)
  cmake_parse_arguments(ARG "" "" "GENERATED_LISTS" ${ARGN})
  get_filename_component(list_abs ${list_file} ABSOLUTE)
  get_filename_component(list_dir ${list_abs} DIRECTORY)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${function}.cpp)
  # Every embedded file is a dependency, so editing a skin rebuilds the table.
  file(STRINGS ${list_abs} lines)
  set(deps ${list_abs})
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#([^0-9]|$)")
      continue()
    endif()
    string(REGEX REPLACE "^[^ \t]+[ \t]+[^ \t]+[ \t]+" "" file "${line}")
    list(APPEND deps ${list_dir}/${file})
  endforeach()
  add_custom_command(
    OUTPUT ${out}
    COMMAND zc_resgen ${list_abs} ${function} ${out} ${ARG_GENERATED_LISTS}
    DEPENDS zc_resgen ${deps} ${ARG_GENERATED_LISTS}
    COMMENT "Embedding resources of ${list_file}")
  target_sources(${target} PRIVATE ${out})
endfunction()
