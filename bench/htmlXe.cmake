# The HTML reader against html2text and w3m -dump on the same generated 5 MB
# page with tables, as ratios:
#   ninja -C <build> html_text_cli && /usr/bin/python3 bench/htmlXe/run_html_bench.py <build>/bench/html_text_cli
add_executable(html_text_cli ${CMAKE_CURRENT_LIST_DIR}/htmlXe/html_text_cli.cpp)
target_link_libraries(html_text_cli PRIVATE fileText_htmlXe)
