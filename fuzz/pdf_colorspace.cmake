# Colour spaces and functions: built from lexed objects, colours made and
# converted.
vostrel_fuzzer(pdf_colorspace_fuzzer ${CMAKE_CURRENT_LIST_DIR}/pdf_colorspace_fuzzer.cpp paglex_model)
