# Compound files and the Word and PowerPoint binary readers over arbitrary bytes.
vostrel_fuzzer(doc_mscfb_fuzzer ${CMAKE_CURRENT_LIST_DIR}/doc/mscfb_fuzzer.cpp fileText_mscfb)
vostrel_fuzzer(doc_word_fuzzer ${CMAKE_CURRENT_LIST_DIR}/doc/word_fuzzer.cpp fileText_doc)
vostrel_fuzzer(doc_ppt_fuzzer ${CMAKE_CURRENT_LIST_DIR}/doc/ppt_fuzzer.cpp fileText)
