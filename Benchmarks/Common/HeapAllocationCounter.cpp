#include "HeapAllocationCounter.h"

#include <atomic>
#include <cstddef>

// The engine's containers allocate with malloc and operator new allocates through it, so counting
// malloc and its siblings sees them all.
static std::atomic<uint64_t> GHeapAllocations{0};

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);

extern "C" void* malloc(size_t Size)
{
    GHeapAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(Size);
}
extern "C" void* calloc(size_t Count, size_t Size)
{
    GHeapAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(Count, Size);
}
extern "C" void* realloc(void* Ptr, size_t Size)
{
    GHeapAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(Ptr, Size);
}

namespace kivamot::bench
{
uint64_t HeapAllocations()
{
    return GHeapAllocations.load();
}
} // namespace kivamot::bench
