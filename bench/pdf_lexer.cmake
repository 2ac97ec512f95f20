# Lexing a 50 MB synthetic object stream (numbers, names, dictionaries), in MB/s.
add_executable(pdf_lexer_bench ${CMAKE_CURRENT_LIST_DIR}/pdf_lexer_bench.cpp)
target_link_libraries(pdf_lexer_bench PRIVATE paglex_core benchmark::benchmark)
