# The CHM unpacker of vostrel-chm-unpack over arbitrary bytes (the tools
# directory is not part of a fuzzing build: its unpacker source is built here).
add_library(chm_unpack_fuzz STATIC ${PROJECT_SOURCE_DIR}/tools/chm_unpack.cpp ${PROJECT_SOURCE_DIR}/tools/chm_file_access.cpp
            ${PROJECT_SOURCE_DIR}/tools/chm_directory.cpp)
target_include_directories(chm_unpack_fuzz PUBLIC ${PROJECT_SOURCE_DIR}/tools)
target_link_libraries(chm_unpack_fuzz PUBLIC common PRIVATE PkgConfig::LIBMSPACK)
vostrel_fuzzer(chm_unpack_fuzzer ${CMAKE_CURRENT_LIST_DIR}/chm/unpack_fuzzer.cpp chm_unpack_fuzz)
