lumora_add_bench(bench_attacks SOURCES ${CMAKE_CURRENT_LIST_DIR}/attacks_bench.cpp LIBS lumora_attacks)
