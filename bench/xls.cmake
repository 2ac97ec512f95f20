# Excel binary reader against xls2csv (catdoc) on the same LibreOffice-made
# 50,000-row workbook, as ratios:
#   ninja -C <build> xls_text_cli && /usr/bin/python3 bench/xls/run_xls_bench.py <build>/bench/xls_text_cli
add_executable(xls_text_cli ${CMAKE_CURRENT_LIST_DIR}/xls/xls_text_cli.cpp)
target_link_libraries(xls_text_cli PRIVATE fileText)
