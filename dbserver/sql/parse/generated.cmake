# The SQL parser, generated from sql/parse/sql_grammar.y with byacc at build time
# (tools/setup.sh installs byacc). It is compiled once, as an object library
# that both flavours' core libraries take in; the generator's report
# (states and conflicts) is kept for the grammar check in tests/sql.
find_program(BYACC_EXECUTABLE NAMES byacc REQUIRED)

# Generates the parser into `dir`: sets `source_var` to the generated source;
# the generator's report is dir/sql_grammar.output. Fuzz builds call it too.
function(generate_sql_parser dir source_var)
  set(grammar ${CMAKE_SOURCE_DIR}/dbserver/sql/parse/sql_grammar.y)
  add_custom_command(
    OUTPUT ${dir}/sql_grammar.tab.cpp ${dir}/sql_grammar.output
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${BYACC_EXECUTABLE} -v -p sqlyy -b ${dir}/sql_grammar -o ${dir}/sql_grammar.tab.cpp ${grammar}
    DEPENDS ${grammar}
    COMMENT "Generating the SQL parser from sql_grammar.y"
    VERBATIM)
  set(${source_var} ${dir}/sql_grammar.tab.cpp PARENT_SCOPE)
endfunction()

set(SQL_GENERATED_DIR ${CMAKE_CURRENT_BINARY_DIR}/sql_generated)
set(SQL_GRAMMAR_REPORT ${SQL_GENERATED_DIR}/sql_grammar.output)
generate_sql_parser(${SQL_GENERATED_DIR} SQL_GRAMMAR_SOURCE)

add_library(dbserver_sql_grammar OBJECT ${SQL_GRAMMAR_SOURCE})
target_include_directories(dbserver_sql_grammar PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(dbserver_sql_grammar PRIVATE hostapi)

list(APPEND DBSERVER_GENERATED_SOURCES $<TARGET_OBJECTS:dbserver_sql_grammar>)
list(APPEND DBSERVER_GENERATED_INCLUDES ${SQL_GENERATED_DIR})
