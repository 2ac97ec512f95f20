# The content-stream parser over a synthetic 50 MB page content (paths, text
# with strings and TJ arrays, a 10 MB inline image): MB/s in-process at
# three sizes (time linear in size), arena bytes per content byte, and a
# whole-process ratio against mutool and qpdf rewriting the same content:
#   ninja -C <build> pdf_content_cli && /usr/bin/python3 bench/pdf_content/run_content_bench.py <build>/bench/pdf_content_cli
add_executable(pdf_content_bench ${CMAKE_CURRENT_LIST_DIR}/pdf_content/content_bench.cpp)
target_link_libraries(pdf_content_bench PRIVATE paglex_contentstream benchmark::benchmark)
add_executable(pdf_content_cli ${CMAKE_CURRENT_LIST_DIR}/pdf_content/content_cli.cpp)
target_link_libraries(pdf_content_cli PRIVATE paglex_contentstream)
