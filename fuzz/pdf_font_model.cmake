# The font factory of the document model over lexed font dictionaries with a
# program stream (FontFile, FontFile2 or ToUnicode), and codes to text.
vostrel_fuzzer(pdf_font_model_fuzzer ${CMAKE_CURRENT_LIST_DIR}/pdf_font_model_fuzzer.cpp paglex_model)
