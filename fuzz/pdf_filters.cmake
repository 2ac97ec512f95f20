# PDF stream filters: one target per codec family, and the factory over a
# parsed stream dictionary.
foreach(family flate_lzw ascii dct factory encoders)
  vostrel_fuzzer(pdf_filters_${family}_fuzzer
    ${CMAKE_CURRENT_LIST_DIR}/pdf_filters/${family}_fuzzer.cpp paglex_filters)
endforeach()
