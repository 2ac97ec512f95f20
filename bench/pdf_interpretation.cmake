# Page interpretation: marks per second over a document (the largest R
# manual of r-doc-pdf: /usr/share/R/doc/manual/fullrefman.pdf), and 1,000
# generated pages cycling 11 fonts, each font built once per document:
#   ninja -C <build> pdf_marks_rate && <build>/bench/pdf_marks_rate [FILE]
# Compare with `time mutool draw -F stext -o /dev/null FILE` on the same file.
add_executable(pdf_marks_rate ${CMAKE_CURRENT_LIST_DIR}/pdf_interpretation/marks_rate.cpp)
target_link_libraries(pdf_marks_rate PRIVATE paglex_extractor paglex_model)
