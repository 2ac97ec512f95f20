# Codes to text of the font model: 10 million codes through a WinAnsi font
# and through a font with a ToUnicode CMap, in codes per second (no peer).
add_executable(pdf_font_model_bench ${CMAKE_CURRENT_LIST_DIR}/pdf_font_model_bench.cpp)
target_link_libraries(pdf_font_model_bench PRIVATE paglex_model benchmark::benchmark)
