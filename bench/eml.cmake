# The EML reader on a generated 20 MB message with a dozen base64 text
# attachments, whole process, against base64 -d on the same encoded bytes:
#   ninja -C <build> eml_text_cli && /usr/bin/python3 bench/eml/run_eml_bench.py <build>/bench/eml_text_cli
add_executable(eml_text_cli ${CMAKE_CURRENT_LIST_DIR}/eml/eml_text_cli.cpp)
target_link_libraries(eml_text_cli PRIVATE fileText fileText_eml util)
