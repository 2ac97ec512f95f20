# The PDF document model: open (empty password), then every page's media
# box, content, resources and XObjects.
vostrel_fuzzer(pdf_model_fuzzer ${CMAKE_CURRENT_LIST_DIR}/pdf_model_fuzzer.cpp paglex_model)
