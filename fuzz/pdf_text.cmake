# Whole PDF documents to text, as the ".pdf" reader converts them.
vostrel_fuzzer(pdf_text_fuzzer ${CMAKE_CURRENT_LIST_DIR}/pdf_text_fuzzer.cpp fileText)
