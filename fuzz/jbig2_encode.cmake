# JBIG2 encoder: bitmaps, integers and symbol IDs round-tripped through our decoder.
vostrel_fuzzer(jbig2_encode_fuzzer ${CMAKE_CURRENT_LIST_DIR}/jbig2_encode_fuzzer.cpp paglex_jbig2)
