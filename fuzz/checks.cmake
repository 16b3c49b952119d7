# The fuzz properties as a library, linked by the fuzz targets and by the
# regression suite that replays once-failing inputs (tests/reliability).
if(NOT TARGET lumora_fuzz_checks)
  add_library(lumora_fuzz_checks STATIC
    ${PROJECT_SOURCE_DIR}/fuzz/check_bmp_decode.cpp
    ${PROJECT_SOURCE_DIR}/fuzz/check_payload_read.cpp
    ${PROJECT_SOURCE_DIR}/fuzz/check_extract.cpp
    ${PROJECT_SOURCE_DIR}/fuzz/extract_input.cpp)
  target_link_libraries(lumora_fuzz_checks PUBLIC lumora_core)
endif()
