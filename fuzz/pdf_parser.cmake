# The PDF file parser: NewParser over arbitrary bytes, decryption with the
# empty password, then a lookup of every object of the table with its stream
# decoded and its references resolved.
vostrel_fuzzer(pdf_parser_fuzzer ${CMAKE_CURRENT_LIST_DIR}/pdf_parser_fuzzer.cpp paglex_core paglex_filters paglex_security)
