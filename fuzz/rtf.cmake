# The RTF reader's tokenizer, group stack and escapes over arbitrary bytes.
vostrel_fuzzer(rtf_strip_fuzzer ${CMAKE_CURRENT_LIST_DIR}/rtf/strip_fuzzer.cpp fileText_rtf)
