# The PDF document model against qpdf --check (open, every page's joined
# content), whole process, as a ratio with peak memory:
#   ninja -C <build> pdf_model_pages && /usr/bin/python3 bench/pdf_model/run_model_bench.py <build>/bench/pdf_model_pages
add_executable(pdf_model_pages ${CMAKE_CURRENT_LIST_DIR}/pdf_model/model_pages.cpp)
target_link_libraries(pdf_model_pages PRIVATE paglex_model)
