# Embedded TrueType programs: the font-file parser and the encoder made from
# its cmap and post tables.
vostrel_fuzzer(pdf_truetype_fuzzer ${CMAKE_CURRENT_LIST_DIR}/pdf_truetype_fuzzer.cpp paglex_fonts)
# Embedded CFF programs: the reader of their own encoding.
vostrel_fuzzer(pdf_cff_fuzzer ${CMAKE_CURRENT_LIST_DIR}/pdf_cff_fuzzer.cpp paglex_fonts)
