# The XML pull layer, the ZIP package readers and their relationship reader over arbitrary bytes.
vostrel_fuzzer(package_xml_fuzzer ${CMAKE_CURRENT_LIST_DIR}/package/xml_fuzzer.cpp fileText)
vostrel_fuzzer(package_readers_fuzzer ${CMAKE_CURRENT_LIST_DIR}/package/readers_fuzzer.cpp fileText)
vostrel_fuzzer(package_relationships_fuzzer ${CMAKE_CURRENT_LIST_DIR}/package/relationships_fuzzer.cpp fileText PkgConfig::ZLIB)
