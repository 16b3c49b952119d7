lumora_add_bench(bench_adaptive
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/adaptive_bench.cpp
  LIBS lumora_adaptive)
