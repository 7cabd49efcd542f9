#pragma once
// Counts every heap allocation in the process, so a benchmark can report allocations per operation.
// Linking the library replaces malloc, calloc and realloc for the whole executable.
#include <cstdint>

namespace kivamot::bench
{
uint64_t HeapAllocations();
} // namespace kivamot::bench
