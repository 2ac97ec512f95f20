# The HTML reader over arbitrary bytes (charset detection, parsing, the walk, table grids).
vostrel_fuzzer(html_bytes_fuzzer ${CMAKE_CURRENT_LIST_DIR}/htmlXe/bytes_fuzzer.cpp fileText_htmlXe)
