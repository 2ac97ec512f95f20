# CMap texts (ToUnicode streams of fonts): the reader, splitting and the writer.
vostrel_fuzzer(pdf_cmap_fuzzer ${CMAKE_CURRENT_LIST_DIR}/pdf_cmap_fuzzer.cpp paglex_cmap)
