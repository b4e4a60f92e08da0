#pragma once
// The bytes the heap holds for the program, so that a benchmark can report what an operation
// adds: read before it and after it (with what it made still alive). Counts what malloc hands
// out, from its arenas and mapped on its own; 0 where the C library cannot tell.

#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace bench_support {

inline std::size_t heap_in_use()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

}  // namespace bench_support
