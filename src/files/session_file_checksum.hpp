#pragma once
// The checksum that HDF5 puts on its metadata from the 1.8 format on (superblock, object
// headers, B-tree nodes, fractal heap blocks) and the hash it files link names under in a
// B-tree: Bob Jenkins' lookup3 hash over the bytes, from the initial value 0.

#include <cstddef>
#include <cstdint>

namespace files::hdf5_format {

std::uint32_t lookup3(const unsigned char* bytes, std::size_t length);

}  // namespace files::hdf5_format
