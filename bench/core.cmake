lumora_add_bench(bench_core SOURCES bench_core.cpp LIBS lumora_image)
