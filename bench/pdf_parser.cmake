# The PDF file parser against qpdf --check (open and walk every object) and
# mutool show FILE trailer (open), whole process, as ratios with peak memory:
#   ninja -C <build> pdf_parser_walk && /usr/bin/python3 bench/pdf_parser/run_parser_bench.py <build>/bench/pdf_parser_walk
add_executable(pdf_parser_walk ${CMAKE_CURRENT_LIST_DIR}/pdf_parser/parser_walk.cpp)
target_link_libraries(pdf_parser_walk PRIVATE paglex_core paglex_filters)
