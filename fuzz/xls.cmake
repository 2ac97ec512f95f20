# Excel binary workbooks over arbitrary bytes: the container and the whole
# workbook reader, and the record walk over a bare workbook stream.
vostrel_fuzzer(xls_workbook_fuzzer ${CMAKE_CURRENT_LIST_DIR}/xls/workbook_fuzzer.cpp fileText_xls)
vostrel_fuzzer(xls_stream_fuzzer ${CMAKE_CURRENT_LIST_DIR}/xls/stream_fuzzer.cpp fileText_xls)
