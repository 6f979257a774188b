# benchmarks: render
