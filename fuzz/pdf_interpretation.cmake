# PDF page interpretation: documents' pages, or content text run on a
# built-in page with fonts, colour spaces and forms.
vostrel_fuzzer(pdf_interpretation_fuzzer ${CMAKE_CURRENT_LIST_DIR}/pdf_interpretation_fuzzer.cpp paglex_extractor)
