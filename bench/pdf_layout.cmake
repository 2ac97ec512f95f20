# Rulings and grids of the PDF text layout: toTilings on ruled grids and on
# collinear dashes, and blocks queries, at four sizes each (time per item
# shows the growth).
add_executable(pdf_layout_bench ${CMAKE_CURRENT_LIST_DIR}/pdf_layout_bench.cpp)
target_link_libraries(pdf_layout_bench PRIVATE paglex_extractor benchmark::benchmark)
# Words and lines: marks of a page of text lines, and of one dense line.
add_executable(pdf_words_bench ${CMAKE_CURRENT_LIST_DIR}/pdf_words_bench.cpp)
target_link_libraries(pdf_words_bench PRIVATE paglex_extractor benchmark::benchmark)
# Paragraphs and reading order: scattered one-word paragraphs and one column
# of short paragraphs, 250 to 4,000 of them.
add_executable(pdf_paras_bench ${CMAKE_CURRENT_LIST_DIR}/pdf_paras_bench.cpp)
target_link_libraries(pdf_paras_bench PRIVATE paglex_extractor benchmark::benchmark)
# Tables: an n x n ruled grid of numbers, and paragraphs in a borderless grid.
add_executable(pdf_tables_bench ${CMAKE_CURRENT_LIST_DIR}/pdf_tables_bench.cpp)
target_link_libraries(pdf_tables_bench PRIVATE paglex_extractor benchmark::benchmark)
