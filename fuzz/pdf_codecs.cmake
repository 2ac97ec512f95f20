# PDF image codecs: the fax decoder (packed path against Decode, encode and
# decode back).
vostrel_fuzzer(pdf_codecs_ccitt_fuzzer ${CMAKE_CURRENT_LIST_DIR}/pdf_codecs/ccitt_fuzzer.cpp paglex_ccittfax paglex_filters)
