# The PostScript calculator of type 4 functions: programs parsed and run.
vostrel_fuzzer(ps_calculator_fuzzer ${CMAKE_CURRENT_LIST_DIR}/ps_calculator_fuzzer.cpp paglex_ps)
