# The PDF object lexer: objects read from arbitrary bytes, written back out
# and walked by the resolver.
vostrel_fuzzer(pdf_lexer_fuzzer ${CMAKE_CURRENT_LIST_DIR}/pdf_lexer_fuzzer.cpp paglex_core)
