# JBIG2 symbol coding: a text page as a dictionary and a text region against
# libjbig2dec (libjbig2dec0-dev is needed by this benchmark only).
pkg_check_modules(JBIG2DEC IMPORTED_TARGET jbig2dec)
if(JBIG2DEC_FOUND)
  add_executable(bench_jbig2_text ${CMAKE_CURRENT_LIST_DIR}/pdf_codecs/jbig2_text_bench.cpp)
  target_compile_definitions(bench_jbig2_text PRIVATE VOSTREL_BENCH_DIR="${CMAKE_CURRENT_LIST_DIR}/pdf_codecs")
  target_link_libraries(bench_jbig2_text PRIVATE paglex_jbig2 PkgConfig::JBIG2DEC benchmark::benchmark)
endif()
