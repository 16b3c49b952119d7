lumora_add_bench(bench_cli SOURCES bench_cli.cpp LIBS lumora_image)
target_compile_definitions(bench_cli PRIVATE LUMORA_CLI="$<TARGET_FILE:lumora-cli>")
add_dependencies(bench_cli lumora-cli)
