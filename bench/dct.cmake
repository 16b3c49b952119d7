lumora_add_bench(bench_dct SOURCES ${CMAKE_CURRENT_LIST_DIR}/dct_bench.cpp LIBS lumora_dct lumora_bench_photo)
