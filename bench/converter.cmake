# benchmarks: converter
