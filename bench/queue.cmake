# Queue throughput: 1,000 small text files through AddTask/AsyncStart/AsyncWait
# with 1, 2 and 8 workers, reported as files per second.
add_executable(queue_bench ${CMAKE_CURRENT_LIST_DIR}/queue_bench.cpp)
target_include_directories(queue_bench PRIVATE ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(queue_bench PRIVATE vostrel benchmark::benchmark)
