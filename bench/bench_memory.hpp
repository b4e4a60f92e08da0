#pragma once
// What an operation adds to the program's memory, for benchmarks to report: the bytes the
// heap holds (read before and after it, with what it made still alive), and the peak resident
// growth while it runs.

#include <cstddef>
#include <fstream>
#include <string>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace bench_support {

// Counts what malloc hands out, from its arenas and mapped on its own; 0 where the C library
// cannot tell.
inline std::size_t heap_in_use()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

#ifdef __linux__
// A field of /proc/self/status in bytes ("VmHWM", "VmRSS"); -1 when it cannot be read.
inline double status_bytes(const std::string& field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stod(line.substr(field.size() + 1)) * 1024.0;
        }
    }
    return -1.0;
}

// The peak resident growth of running `f`, in bytes, from the kernel's high-water mark reset
// just before; false when the kernel does not let it be reset (Linux only).
template <class F>
bool peak_resident_growth(F&& f, double& growth)
{
#if defined(__GLIBC__)
    // Memory freed earlier but still held by the allocator would hide what `f` needs.
    malloc_trim(0);
#endif
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
        if (!reset) {
            return false;
        }
    }
    const double before = status_bytes("VmRSS");
    std::forward<F>(f)();
    growth = status_bytes("VmHWM") - before;
    return before >= 0 && growth >= 0;
}
#endif

}  // namespace bench_support
