# The mail parser and the web-archive parser over arbitrary bytes.
vostrel_fuzzer(eml_parse_fuzzer ${CMAKE_CURRENT_LIST_DIR}/eml/parse_fuzzer.cpp fileText_eml fileText_mht)
