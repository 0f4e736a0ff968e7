#pragma once

// Registering a benchmark the way every program in bench/ does: timed by the wall clock (the
// work may happen in another process or on the disk, where CPU time misses it), shown in
// milliseconds.

#include <benchmark/benchmark.h>

namespace quillmar::bench {

// Registers `body`, a callable taking no arguments, to run once per iteration. The returned
// benchmark may be configured further.
template <typename Body>
benchmark::internal::Benchmark* measure(const char* name, Body body) {
  return benchmark::RegisterBenchmark(name,
                                      [body](benchmark::State& state) {
                                        for (auto _ : state) body();
                                      })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

}  // namespace quillmar::bench
