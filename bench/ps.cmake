# A type 4 tint transform (about 30 operators, with if and ifelse) evaluated a
# million times by one executor, with the allocations per evaluation.
add_executable(ps_calculator_bench ${CMAKE_CURRENT_LIST_DIR}/ps_calculator_bench.cpp)
target_link_libraries(ps_calculator_bench PRIVATE paglex_ps benchmark::benchmark)
