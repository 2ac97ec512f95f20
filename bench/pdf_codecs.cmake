# PDF image codecs: the fax decoder against libtiff's on pages of text
# (libtiff-dev is needed by this benchmark only).
pkg_check_modules(LIBTIFF IMPORTED_TARGET libtiff-4)
if(LIBTIFF_FOUND)
  add_executable(bench_ccitt ${CMAKE_CURRENT_LIST_DIR}/pdf_codecs/ccitt_bench.cpp)
  target_compile_definitions(bench_ccitt PRIVATE VOSTREL_BENCH_DIR="${CMAKE_CURRENT_LIST_DIR}/pdf_codecs")
  target_link_libraries(bench_ccitt PRIVATE paglex_ccittfax PkgConfig::LIBTIFF benchmark::benchmark)
endif()

# JBIG2 encoding speed of a page of text at 300 and 600 dpi (needs gs).
add_executable(bench_jbig2 ${CMAKE_CURRENT_LIST_DIR}/pdf_codecs/jbig2_encode_bench.cpp)
target_compile_definitions(bench_jbig2 PRIVATE VOSTREL_BENCH_DIR="${CMAKE_CURRENT_LIST_DIR}/pdf_codecs")
target_link_libraries(bench_jbig2 PRIVATE paglex_jbig2 benchmark::benchmark)
