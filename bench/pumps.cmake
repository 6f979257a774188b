# benchmarks: pumps
