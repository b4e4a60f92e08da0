#pragma once
// What the system says about memory, behind one small platform layer.

#include <cstddef>
#include <cstdint>

namespace common {

// Physical memory in bytes, 0 when unknown. Arrays larger than this cannot be held, and asking
// the allocator for them anyway may not fail cleanly (overcommit, sanitizers).
std::uint64_t physical_memory();

// A hint that a large, freshly allocated array be backed by huge pages. An array of tens of
// megabytes is otherwise faulted in one small page at a time as it is first written, and those
// faults can cost more than the work that fills it. Only whole huge pages inside the array are
// named, so the hint never reaches memory that is not the array's; small arrays, and systems
// without such pages, are left alone.
void prefer_huge_pages(void* data, std::size_t bytes);

}  // namespace common
