# A million evaluations of each function type (sampled with three outputs,
# exponential, stitching, PostScript calculator) and a million Lab and CMYK
# conversions, over the colour-space fixture's own spaces. No peer: figures only.
#   ninja -C <build> pdf_functions_bench && <build>/bench/pdf_functions_bench
add_executable(pdf_functions_bench ${CMAKE_CURRENT_LIST_DIR}/pdf_functions_bench.cpp)
target_link_libraries(pdf_functions_bench PRIVATE paglex_model benchmark::benchmark)
target_compile_definitions(pdf_functions_bench PRIVATE
  VOSTREL_COLORSPACE_FIXTURE="${PROJECT_SOURCE_DIR}/tests/fixtures/colorspace/spaces_writer.pdf")
