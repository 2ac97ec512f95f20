# PDF stream filters: Flate with the PNG predictor against zlib's own inflate
# loop, LZW against a plain reference decoder, on the same data in one run.
add_executable(bench_pdf_filters ${CMAKE_CURRENT_LIST_DIR}/pdf_filters/filters_bench.cpp)
target_link_libraries(bench_pdf_filters PRIVATE paglex_filters PkgConfig::ZLIB benchmark::benchmark benchmark::benchmark_main)
