# The ZIP archive reader over arbitrary bytes, members converted through the dispatcher.
vostrel_fuzzer(zip_text_fuzzer ${CMAKE_CURRENT_LIST_DIR}/zip/zip_text_fuzzer.cpp fileText)
