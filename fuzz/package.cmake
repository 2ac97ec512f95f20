# The XML pull layer and the ZIP package readers over arbitrary bytes.
vostrel_fuzzer(package_xml_fuzzer ${CMAKE_CURRENT_LIST_DIR}/package/xml_fuzzer.cpp fileText)
vostrel_fuzzer(package_readers_fuzzer ${CMAKE_CURRENT_LIST_DIR}/package/readers_fuzzer.cpp fileText)
