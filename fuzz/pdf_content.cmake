# The PDF content-stream tokenizer: operations parsed from arbitrary bytes,
# every operand written back and the written form parsed again.
vostrel_fuzzer(pdf_content_fuzzer ${CMAKE_CURRENT_LIST_DIR}/pdf_content_fuzzer.cpp paglex_contentstream)
