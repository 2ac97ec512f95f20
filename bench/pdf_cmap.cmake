# Predefined CMaps: parsing all 184 (and the once-per-process cache), and
# decoding 10 MB of two-byte codes through UniGB-UCS2-H, in MB/s.
add_executable(pdf_cmap_bench ${CMAKE_CURRENT_LIST_DIR}/pdf_cmap_bench.cpp)
target_link_libraries(pdf_cmap_bench PRIVATE paglex_cmap paglex_bcmaps benchmark::benchmark)
