# PDF image codecs: the fax decoder against libtiff's on pages of text
# (libtiff-dev is needed by this benchmark only).
pkg_check_modules(LIBTIFF IMPORTED_TARGET libtiff-4)
if(LIBTIFF_FOUND)
  add_executable(bench_ccitt ${CMAKE_CURRENT_LIST_DIR}/pdf_codecs/ccitt_bench.cpp)
  target_compile_definitions(bench_ccitt PRIVATE VOSTREL_BENCH_DIR="${CMAKE_CURRENT_LIST_DIR}/pdf_codecs")
  target_link_libraries(bench_ccitt PRIVATE paglex_ccittfax PkgConfig::LIBTIFF benchmark::benchmark)
endif()

# JBIG2 encoding speed of a page of text at 300 and 600 dpi (needs gs).
add_executable(bench_jbig2_encode ${CMAKE_CURRENT_LIST_DIR}/pdf_codecs/jbig2_encode_bench.cpp)
target_compile_definitions(bench_jbig2_encode PRIVATE VOSTREL_BENCH_DIR="${CMAKE_CURRENT_LIST_DIR}/pdf_codecs")
target_link_libraries(bench_jbig2_encode PRIVATE paglex_jbig2 benchmark::benchmark)

# JBIG2: our decoder against libjbig2dec in one process (libjbig2dec0-dev is
# needed by this benchmark only; libtiff reads the G4 pages).
pkg_check_modules(JBIG2DEC IMPORTED_TARGET jbig2dec)
if(LIBTIFF_FOUND AND JBIG2DEC_FOUND)
  add_executable(bench_jbig2 ${CMAKE_CURRENT_LIST_DIR}/pdf_codecs/jbig2_bench.cpp)
  target_compile_definitions(bench_jbig2 PRIVATE VOSTREL_BENCH_DIR="${CMAKE_CURRENT_LIST_DIR}/pdf_codecs"
                                                 VOSTREL_FIXTURE_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures/jbig2")
  target_link_libraries(bench_jbig2 PRIVATE paglex_jbig2 PkgConfig::LIBTIFF PkgConfig::JBIG2DEC benchmark::benchmark)
endif()
