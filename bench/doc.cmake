# Word and PowerPoint binary readers against antiword and catppt on the same
# LibreOffice-made 300-page document and 100-slide presentation, as ratios:
#   ninja -C <build> doc_text_cli && /usr/bin/python3 bench/doc/run_doc_bench.py <build>/bench/doc_text_cli
add_executable(doc_text_cli ${CMAKE_CURRENT_LIST_DIR}/doc/doc_text_cli.cpp)
target_link_libraries(doc_text_cli PRIVATE fileText)
