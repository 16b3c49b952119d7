# The whole-command benchmark (whole_command.py): the I/O floor it measures
# lumora-cli against, and the photograph-like inputs it runs on (the same
# images bench_dct uses).
add_library(lumora_bench_photo STATIC ${CMAKE_CURRENT_LIST_DIR}/synthetic_photo.cpp)
target_link_libraries(lumora_bench_photo PUBLIC lumora_image)
add_executable(io_floor ${CMAKE_CURRENT_LIST_DIR}/io_floor.cpp)
add_executable(make_photo ${CMAKE_CURRENT_LIST_DIR}/make_photo.cpp)
target_link_libraries(make_photo PRIVATE lumora_bench_photo)
