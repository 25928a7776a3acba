// Precompiled into every benchmark program: Google Benchmark, the parts' shared helpers and the standard
// library. Benchmark files still include what they use; this only saves parsing it again.
#pragma once

#include <chrono>

#include <benchmark/benchmark.h>

#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"
#include "cmake/pch/Std.h"
