// Baseline for the latency benchmark: a bare Beast WebSocket server and client in one process, the
// server sending pose-sized binary frames stamped with the send time, the client reading them.
#pragma once

#include <cstdint>
#include <vector>

namespace kivamot::bench
{
// One-way latencies in seconds, send to read, of the frames sent at RateHz for DurationSeconds.
std::vector<double> RunBareBeastPair(uint32_t RateHz, double DurationSeconds);
} // namespace kivamot::bench
