#pragma once
// Our own reading of the parts of a session file that the HDF5 library trusts, made before the
// library decodes them: the global heap collections (where variable-length texts live; no
// version of the format puts a checksum on them), the object headers of the objects the loader
// opens (dataset descriptions and attributes), and the symbol tables of groups in the earliest
// format (no checksums at all). HDF5 1.10 loops for ever on a heap object of size zero, reads
// and writes past its buffers when sizes disagree, and takes the memory a damaged size asks
// for; every such file is refused here instead, with hdf5::Error as the reason.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace files::heaps {

// Where a variable-length value's bytes live: the collection's file address and the object's
// index in it, and the length the referring value claims.
struct Reference {
    std::uint64_t collection = 0;
    std::uint32_t index = 0;
    std::uint32_t length = 0;
};

// The objects of every valid collection found: collection address -> index -> object size.
using Collections = std::map<std::uint64_t, std::map<std::uint32_t, std::uint64_t>>;

struct Layout {
    std::uint64_t file_size = 0;
    unsigned sizeof_addr = 8;  // bytes of a file address, from the superblock
    unsigned sizeof_size = 8;  // bytes of a length, from the superblock
    unsigned group_leaf_k = 4;      // symbol table nodes hold up to 2 k entries
    unsigned group_internal_k = 16; // group B-tree nodes hold up to 2 k children
};

// Every collection in the file, found by its signature in the byte ranges outside `skip`
// (the sample storage, [offset, offset + size) each, which holds no metadata), each checked
// whole: header, object headers, every object inside the collection, a walk that ends. Throws
// hdf5::Error (a refusal) at the first bad one.
Collections check_collections(const std::string& path, const Layout& layout,
                              std::vector<std::pair<std::uint64_t, std::uint64_t>> skip);

// `size` bytes of the file at `offset`; hdf5::Error when they cannot be read.
std::vector<unsigned char> read_bytes(const std::string& path, std::uint64_t offset,
                                      std::uint64_t size);

// The reference stored in `raw` (a variable-length value as the file holds it: length, heap
// address, index), checked against `found`: it must name an object of exactly its length.
Reference check_reference(const std::vector<unsigned char>& raw, const Layout& layout,
                          const Collections& found);

// The header of the object that starts at `header` (with its continuation chunks, in either
// header version), checked before the library decodes its attributes or reads its value:
// every attribute message in it with its name, type, space and value inside it, and the
// object's own variable-length type one of single-byte characters with a reference of the
// file's size. When `found` is given (the object's texts are read), also every text attribute
// so and checked with check_reference, and attributes kept outside the header (dense storage,
// shared messages) are refused, since their texts could not be checked. A group of the
// earliest format (a symbol table: B-tree, symbol nodes and a local heap for the names, none
// with checksums) has all of that checked as well, before the library looks up a link in it.
void check_object_header(const std::string& path, const Layout& layout, std::uint64_t header,
                         const Collections* found);

// Before the library opens the file: the superblock at the very start (no user block), and,
// in the earliest format, the root group's header and symbol table, which the library decodes
// while opening and which carry no checksums there.
void check_before_opening(const std::string& path);

}  // namespace files::heaps
