#pragma once
// MagickCore as the baseline of the further codecs' benchmarks: started once
// and held to one thread (our codecs read on one), and its reading of a file
// in memory into plain pixels.

#include <benchmark/benchmark.h>

#include <string>

// Starts MagickCore the first time; later calls do nothing.
void StartMagickCore();

// MagickCore reading `file` (of the format `magick` names: "PCX", "SGI")
// into red, green, blue bytes of the benchmark picture's size on every
// iteration. Bytes processed: the picture's.
void BenchmarkMagickRead(benchmark::State& state, const std::string& file, const char* magick);
