lumora_add_bench(bench_payload SOURCES ${CMAKE_CURRENT_LIST_DIR}/payload_bench.cpp LIBS lumora_payload)
