# PDF text layout: path operations from the input through the path state,
# rulings, grids and tilings, and blocks queries on the result.
vostrel_fuzzer(pdf_layout_rulings_fuzzer ${CMAKE_CURRENT_LIST_DIR}/pdf_layout/rulings_fuzzer.cpp paglex_extractor)
vostrel_fuzzer(pdf_layout_words_fuzzer ${CMAKE_CURRENT_LIST_DIR}/pdf_layout/words_fuzzer.cpp paglex_extractor)
vostrel_fuzzer(pdf_layout_page_fuzzer ${CMAKE_CURRENT_LIST_DIR}/pdf_layout/page_fuzzer.cpp paglex_extractor)
