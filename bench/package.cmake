# Word and Excel package readers against LibreOffice's text and CSV export on
# the same LibreOffice-made 500-page DOCX and 100,000-cell XLSX, as ratios,
# with our peak memory against the uncompressed XML size:
#   ninja -C <build> package_text_cli && /usr/bin/python3 bench/package/run_package_bench.py <build>/bench/package_text_cli
add_executable(package_text_cli ${CMAKE_CURRENT_LIST_DIR}/package/package_text_cli.cpp)
target_link_libraries(package_text_cli PRIVATE fileText)
