# The document reader's structure loading: outlines, the interactive form
# (field trees, widgets, popups, signatures) and the security store.
vostrel_fuzzer(pdf_model_structure_fuzzer ${CMAKE_CURRENT_LIST_DIR}/pdf_model_structure_fuzzer.cpp paglex_model)
