# Embedded TrueType programs: the font-file parser and the encoder made from
# its cmap and post tables.
vostrel_fuzzer(pdf_truetype_fuzzer ${CMAKE_CURRENT_LIST_DIR}/pdf_truetype_fuzzer.cpp paglex_fonts)
