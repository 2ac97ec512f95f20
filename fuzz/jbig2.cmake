# JBIG2 decoder: a globals stream and a page stream cut from one input.
vostrel_fuzzer(jbig2_decode_fuzzer ${CMAKE_CURRENT_LIST_DIR}/jbig2_decode_fuzzer.cpp paglex_jbig2)
