lumora_add_bench(bench_metrics SOURCES ${CMAKE_CURRENT_LIST_DIR}/metrics_bench.cpp LIBS lumora_metrics)
