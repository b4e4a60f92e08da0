#include "files/session_file_heaps.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "files/hdf5_handles.hpp"
#include "files/paths.hpp"

namespace files::heaps {

namespace {

constexpr unsigned char SIGNATURE[4] = {'G', 'C', 'O', 'L'};
constexpr std::uint64_t HEADER_FIXED = 8;  // signature, version, three reserved bytes
// The library never writes a smaller collection and reads this much before it looks at the
// stored size.
constexpr std::uint64_t MIN_COLLECTION = 4096;

[[noreturn]] void refuse(const std::string& why) { throw hdf5::Error(why); }

std::uint64_t little_endian(const unsigned char* p, unsigned bytes) {
    std::uint64_t value = 0;
    for (unsigned i = bytes; i-- > 0;) value = (value << 8) | p[i];
    return value;
}

std::ifstream open_file(const std::string& path) {
    std::ifstream in(to_path(path), std::ios::binary);
    if (!in) refuse("cannot open the file");
    return in;
}

std::vector<unsigned char> read_at(std::ifstream& in, std::uint64_t offset, std::uint64_t size) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in || static_cast<std::uint64_t>(in.gcount()) != size) refuse("cannot read the file");
    return bytes;
}

// One collection at `address`, whole; its objects by index. Mirrors the library's own walk
// and refuses whatever would lead that walk astray.
std::map<std::uint32_t, std::uint64_t> check_collection(std::ifstream& f, std::uint64_t address,
                                                        const Layout& layout) {
    const std::uint64_t header = HEADER_FIXED + layout.sizeof_size;
    if (address > layout.file_size || layout.file_size - address < header)
        refuse("a heap collection past the end of the file");
    const std::vector<unsigned char> head = read_at(f, address, header);
    if (head[4] != 1) refuse("a heap collection of unknown version");
    const std::uint64_t size = little_endian(head.data() + HEADER_FIXED, layout.sizeof_size);
    if (size < MIN_COLLECTION || size > layout.file_size - address)
        refuse("a heap collection larger than the file");
    const std::vector<unsigned char> chunk = read_at(f, address, size);

    const std::uint64_t object_header = 8 + layout.sizeof_size;  // index, count, reserved, size
    std::map<std::uint32_t, std::uint64_t> objects;
    std::uint64_t at = header;
    while (at < size) {
        if (size - at < object_header) break;  // a tail too small for an object: free space
        const auto index = static_cast<std::uint32_t>(little_endian(&chunk[at], 2));
        const std::uint64_t object_size = little_endian(&chunk[at + 8], layout.sizeof_size);
        const std::uint64_t room = size - at;
        std::uint64_t need = 0;
        if (index == 0) {
            // The free space: its size counts its own header and must move the walk on.
            if (object_size < object_header || object_size > room)
                refuse("a heap collection with bad free space");
            need = object_size;
        } else {
            if (object_size > room - object_header) refuse("a heap object past its collection");
            need = object_header + ((object_size + 7) / 8) * 8;
            if (need > room) refuse("a heap object past its collection");
            if (!objects.emplace(index, object_size).second) refuse("a heap object twice");
        }
        at += need;
    }
    return objects;
}

}  // namespace

Collections check_collections(const std::string& path, const Layout& layout,
                              std::vector<std::pair<std::uint64_t, std::uint64_t>> skip) {
    if (layout.sizeof_size < 2 || layout.sizeof_size > 8 || layout.sizeof_addr < 2 ||
        layout.sizeof_addr > 8)
        refuse("unusual address or length sizes");
    std::ifstream f = open_file(path);

    std::sort(skip.begin(), skip.end());
    Collections found;
    // The ranges between the skipped ones, scanned in blocks with an overlap of three bytes so
    // that a signature across a block boundary is seen.
    std::uint64_t start = 0;
    auto scan = [&](std::uint64_t from, std::uint64_t to) {
        constexpr std::uint64_t BLOCK = 1 << 20;
        std::uint64_t at = from;
        while (at + 4 <= to) {
            const std::uint64_t length = std::min(BLOCK, to - at);
            const std::vector<unsigned char> bytes = read_at(f, at, length);
            std::uint64_t next = at + (length >= 4 ? length - 3 : length);
            const unsigned char* p = bytes.data();
            const unsigned char* end = p + bytes.size();
            while (end - p >= 4) {
                const void* hit = std::memchr(p, 'G', static_cast<std::size_t>(end - p - 3));
                if (!hit) break;
                p = static_cast<const unsigned char*>(hit);
                if (std::memcmp(p, SIGNATURE, 4) == 0) {
                    const std::uint64_t address = at + static_cast<std::uint64_t>(p - bytes.data());
                    auto objects = check_collection(f, address, layout);
                    // Texts inside a collection may spell the signature too: go on after it.
                    const std::uint64_t header = HEADER_FIXED + layout.sizeof_size;
                    const std::vector<unsigned char> head = read_at(f, address, header);
                    const std::uint64_t size = little_endian(head.data() + HEADER_FIXED,
                                                             layout.sizeof_size);
                    found.emplace(address, std::move(objects));
                    next = address + size;
                    break;
                }
                ++p;
            }
            if (next <= at) next = at + 1;
            at = next;
        }
    };
    for (const auto& [offset, size] : skip) {
        if (offset > start) scan(start, std::min(offset, layout.file_size));
        start = std::max(start, offset + size);
    }
    if (start < layout.file_size) scan(start, layout.file_size);
    return found;
}

std::vector<unsigned char> read_bytes(const std::string& path, std::uint64_t offset,
                                      std::uint64_t size) {
    std::ifstream f = open_file(path);
    return read_at(f, offset, size);
}

Reference check_reference(const std::vector<unsigned char>& raw, const Layout& layout,
                          const Collections& found) {
    if (raw.size() != 8 + layout.sizeof_addr) refuse("a text reference of the wrong size");
    Reference ref;
    ref.length = static_cast<std::uint32_t>(little_endian(raw.data(), 4));
    ref.collection = little_endian(raw.data() + 4, layout.sizeof_addr);
    ref.index = static_cast<std::uint32_t>(little_endian(raw.data() + 4 + layout.sizeof_addr, 4));
    const auto collection = found.find(ref.collection);
    if (collection == found.end()) refuse("a text outside every heap collection");
    const auto object = collection->second.find(ref.index);
    if (object == collection->second.end() || object->second != ref.length)
        refuse("a text whose heap object does not match it");
    return ref;
}

namespace {

constexpr unsigned ATTRIBUTE_INFO = 0x15;
constexpr unsigned ATTRIBUTE = 0x0C;
constexpr unsigned CONTINUATION = 0x10;
constexpr unsigned DATASPACE = 0x01;
constexpr unsigned DATATYPE = 0x03;
constexpr unsigned OLD_FILL = 0x04;
constexpr unsigned FILL = 0x05;
constexpr unsigned EXTERNAL_FILES = 0x07;
constexpr unsigned LAYOUT = 0x08;
constexpr unsigned FILTERS = 0x0B;
constexpr unsigned SYMBOL_TABLE = 0x11;
constexpr unsigned VLEN_CLASS = 9;
// More chunks than any header of a session file has; a cycle of continuations ends here too.
constexpr int MAX_CHUNKS = 64;

std::uint64_t undefined_address(unsigned sizeof_addr) {
    return sizeof_addr >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * sizeof_addr)) - 1;
}

// A slice of bytes that refuses every read past its end.
struct Bytes {
    const unsigned char* p;
    std::uint64_t size;

    std::uint64_t get(std::uint64_t at, unsigned n) const {
        if (at > size || size - at < n) refuse("an object header message past its end");
        return little_endian(p + at, n);
    }
    Bytes sub(std::uint64_t at, std::uint64_t n) const {
        if (at > size || size - at < n) refuse("an object header message past its end");
        return {p + at, n};
    }
};

struct HeaderWalk {
    std::ifstream& file;
    const Layout& layout;
    const Collections* found;  // null: the texts are not read, their references not checked
    std::vector<std::pair<std::uint64_t, std::uint64_t>> continuations;  // address, length
    std::vector<std::pair<std::uint64_t, std::uint64_t>> symbol_tables;  // B-tree, local heap
};

std::uint64_t pad8(std::uint64_t n) { return (n + 7) / 8 * 8; }

// The number of elements a dataspace message describes; refuses one that does not fit.
std::uint64_t element_count(const HeaderWalk& w, Bytes space) {
    const unsigned version = static_cast<unsigned>(space.get(0, 1));
    const unsigned rank = static_cast<unsigned>(space.get(1, 1));
    const unsigned flags = static_cast<unsigned>(space.get(2, 1));
    if (version != 1 && version != 2) refuse("a dataspace of unknown version");
    if (rank > 32) refuse("a dataspace of too many dimensions");
    if (version == 2 && space.get(3, 1) == 2) return 0;  // the null space
    const std::uint64_t at = version == 1 ? 8 : 4;
    const unsigned n = w.layout.sizeof_size;
    // The sizes, the maximum sizes when present, and (version 1) a permutation when present.
    const std::uint64_t fields =
        rank * ((flags & 1) ? 2u : 1u) + ((version == 1 && (flags & 2)) ? rank : 0u);
    space.sub(at, fields * n);
    std::uint64_t count = 1;
    for (unsigned i = 0; i < rank; ++i) {
        const std::uint64_t dim = space.get(at + std::uint64_t{i} * n, n);
        if (dim != 0 && count > ~std::uint64_t{0} / dim) refuse("a dataspace too large");
        count *= dim;
    }
    return count;
}

// A variable-length type must be a text of single-byte characters (the library sizes its
// buffers by the stored length times the character size, so a larger one makes it take memory
// far beyond the file's), and its stored size that of the reference the file holds (the
// library sizes the stored value by the one and reads it by the other).
void check_vlen_type(Bytes type, const Layout& layout) {
    if ((type.get(0, 1) & 0x0F) != VLEN_CLASS) return;
    if ((type.get(1, 1) & 0x0F) != 1) refuse("a variable-length type that is no text");
    if (type.get(4, 4) != 8 + layout.sizeof_addr) refuse("a text reference of the wrong size");
    if (type.get(8 + 4, 4) != 1) refuse("a text of characters longer than a byte");
}

// A number or a text, with the fixed part of its description inside the message; a
// variable-length type must hold a one-byte number or character. Compound, array, enumerated
// and other kinds are never in a session file.
void check_type_kind(Bytes m, const Layout& layout) {
    switch (m.get(0, 1) & 0x0F) {
    case 0: m.sub(8, 4); break;   // integer: offset, precision
    case 1: m.sub(8, 12); break;  // floating point: offset, precision, fields, bias
    case 3: break;                // fixed-length text
    case VLEN_CLASS: {
        const Bytes base = m.sub(8, m.size - std::min<std::uint64_t>(8, m.size));
        const unsigned kind = static_cast<unsigned>(base.get(0, 1) & 0x0F);
        if (kind != 0 && kind != 3) refuse("a variable-length type of an unusual kind");
        check_type_kind(base, layout);
        break;
    }
    default: refuse("a value of an unusual type");
    }
}

// An attribute message whose parts all lie inside it, whose stored value is as long as its
// type and space say (the library copies that many bytes from it), and whose variable-length
// texts, when `w.found` is given, name heap objects of their own length.
void check_attribute(const HeaderWalk& w, Bytes m) {
    const unsigned version = static_cast<unsigned>(m.get(0, 1));
    if (version < 1 || version > 3) refuse("an attribute of unknown version");
    const unsigned flags = version == 1 ? 0 : static_cast<unsigned>(m.get(1, 1));
    if (flags & 0x03) refuse("an attribute with a shared type or space");
    const std::uint64_t name_size = m.get(2, 2);
    const std::uint64_t type_size = m.get(4, 2);
    const std::uint64_t space_size = m.get(6, 2);
    std::uint64_t at = version == 3 ? 9 : 8;
    const auto field = [&](std::uint64_t n) { return version == 1 ? pad8(n) : n; };
    const Bytes name = m.sub(at, name_size);
    // The library copies the name up to its terminating zero.
    if (name_size == 0 || name.p[name_size - 1] != 0) refuse("an attribute name without its end");
    at += field(name_size);
    const Bytes type = m.sub(at, type_size);
    at += field(type_size);
    const Bytes space = m.sub(at, space_size);
    at += field(space_size);
    // The library decodes every attribute's type while it looks for one by name; only the
    // kinds a session file uses are let through (others carry member names and nested types).
    check_type_kind(type, w.layout);
    const bool vlen = (type.get(0, 1) & 0x0F) == VLEN_CLASS;
    const std::uint64_t element = vlen ? 8 + w.layout.sizeof_addr : type.get(4, 4);
    const std::uint64_t count = element_count(w, space);
    if (element != 0 && count > ~std::uint64_t{0} / element) refuse("an attribute too large");
    const Bytes data = m.sub(at, count * element);
    if (!w.found) return;  // the texts are not read
    check_vlen_type(type, w.layout);
    if (!vlen) return;  // no heap behind it
    for (std::uint64_t i = 0; i < data.size; i += element) {
        const std::vector<unsigned char> raw(data.p + i, data.p + i + element);
        check_reference(raw, w.layout, *w.found);
    }
}

// A dataset's own type: a number or a text of single-byte characters.
void check_dataset_type(Bytes m, const Layout& layout) {
    check_type_kind(m, layout);
    check_vlen_type(m, layout);
}

// Samples and texts are read only from storage inside the file and stored whole (or, for a
// short text, inside the header): no chunks, filters or external files.
void check_layout(Bytes m, const Layout& layout) {
    const unsigned version = static_cast<unsigned>(m.get(0, 1));
    if (version != 3 && version != 4) refuse("a dataset layout of an old version");
    switch (m.get(1, 1)) {
    case 0: m.sub(4, m.get(2, 2)); break;  // compact: size, the value
    case 1:  // contiguous: address, size
        m.sub(2, std::uint64_t{layout.sizeof_addr} + layout.sizeof_size);
        break;
    default: refuse("a dataset that is not stored whole");
    }
}

void check_fill(unsigned type, Bytes m) {
    if (type == OLD_FILL) {
        m.sub(4, m.get(0, 4));
        return;
    }
    const unsigned version = static_cast<unsigned>(m.get(0, 1));
    if (version == 1 || version == 2) {
        // Version 1 always holds a value's size (and the value); version 2 when it is defined.
        if (version == 1 || m.get(3, 1)) m.sub(8, m.get(4, 4));
    } else if (version == 3) {
        if (m.get(1, 1) & 0x20) m.sub(6, m.get(2, 4));
    } else {
        refuse("a fill value of unknown version");
    }
}

void check_message(HeaderWalk& w, unsigned type, unsigned flags, Bytes m) {
    // The messages the library decodes when a dataset is opened, checked first.
    if (flags & 0x02) {
        if (type == DATATYPE || type == DATASPACE || type == LAYOUT || type == FILL)
            refuse("a shared dataset description");
    } else if (type == DATATYPE) {
        check_dataset_type(m, w.layout);
    } else if (type == DATASPACE) {
        element_count(w, m);
    } else if (type == LAYOUT) {
        check_layout(m, w.layout);
    } else if (type == FILL || type == OLD_FILL) {
        check_fill(type, m);
    } else if (type == FILTERS || type == EXTERNAL_FILES) {
        refuse("a dataset with filters or external files");
    }

    // Attributes kept elsewhere sit behind checksums, but their texts could not be checked:
    // refused where texts are read.
    if (type == ATTRIBUTE) {
        if ((flags & 0x02) && w.found) refuse("a shared attribute");
        if (!(flags & 0x02)) check_attribute(w, m);
    } else if (type == ATTRIBUTE_INFO && w.found) {
        const unsigned info_flags = static_cast<unsigned>(m.get(1, 1));
        const std::uint64_t heap = m.get((info_flags & 1) ? 4 : 2, w.layout.sizeof_addr);
        if (heap != undefined_address(w.layout.sizeof_addr))
            refuse("attributes kept outside the object header");
    } else if (type == SYMBOL_TABLE) {
        w.symbol_tables.emplace_back(m.get(0, w.layout.sizeof_addr),
                                     m.get(w.layout.sizeof_addr, w.layout.sizeof_addr));
    } else if (type == CONTINUATION) {
        w.continuations.emplace_back(m.get(0, w.layout.sizeof_addr),
                                     m.get(w.layout.sizeof_addr, w.layout.sizeof_size));
    }
}

// The messages of one chunk of a version-2 header.
void walk_v2(HeaderWalk& w, Bytes chunk, bool creation_order) {
    const std::uint64_t header = creation_order ? 6 : 4;
    std::uint64_t at = 0;
    while (chunk.size - at >= header) {  // a shorter tail is a gap
        const auto type = static_cast<unsigned>(chunk.get(at, 1));
        const std::uint64_t size = chunk.get(at + 1, 2);
        const auto flags = static_cast<unsigned>(chunk.get(at + 3, 1));
        check_message(w, type, flags, chunk.sub(at + header, size));
        at += header + size;
    }
}

// The messages of one chunk of a version-1 header (eight-byte aligned).
void walk_v1(HeaderWalk& w, Bytes chunk) {
    std::uint64_t at = 0;
    while (chunk.size - at >= 8) {
        const auto type = static_cast<unsigned>(chunk.get(at, 2));
        const std::uint64_t size = chunk.get(at + 2, 2);
        const auto flags = static_cast<unsigned>(chunk.get(at + 4, 1));
        check_message(w, type, flags, chunk.sub(at + 8, size));
        at += 8 + pad8(size);
    }
}

std::vector<unsigned char> read_chunk(const HeaderWalk& w, std::uint64_t address,
                                      std::uint64_t size) {
    if (address > w.layout.file_size || size > w.layout.file_size - address)
        refuse("an object header past the end of the file");
    return read_at(w.file, address, size);
}

// The local heap of a symbol table ("HEAP"): its data segment, which holds the link names.
std::vector<unsigned char> read_local_heap(const HeaderWalk& w, std::uint64_t address) {
    const unsigned l = w.layout.sizeof_size;
    const unsigned o = w.layout.sizeof_addr;
    const std::vector<unsigned char> head = read_chunk(w, address, 8 + 2 * l + o);
    if (std::memcmp(head.data(), "HEAP", 4) != 0 || head[4] != 0) refuse("a bad local heap");
    const std::uint64_t size = little_endian(&head[8], l);
    const std::uint64_t free_list = little_endian(&head[8 + l], l);
    const std::uint64_t data = little_endian(&head[8 + 2 * l], o);
    std::vector<unsigned char> names = read_chunk(w, data, size);
    // The free blocks form a list through the data (offset of the next, size); the library
    // follows it to its end marker, so a cycle would make it take memory until none is left.
    constexpr std::uint64_t END = 1;
    std::uint64_t at = free_list;
    for (std::uint64_t blocks = 0; at != END; ++blocks) {
        if (blocks > size / (2 * l) || at > size || size - at < 2 * l)
            refuse("a bad free list in a local heap");
        const std::uint64_t next = little_endian(&names[at], l);
        const std::uint64_t block = little_endian(&names[at + l], l);
        if (block < 2 * l || block > size - at) refuse("a bad free list in a local heap");
        at = next;
    }
    return names;
}

// A symbol table node ("SNOD"): its entries' names must lie in the heap, ended by a zero.
void check_symbol_node(const HeaderWalk& w, std::uint64_t address,
                       const std::vector<unsigned char>& names) {
    const unsigned l = w.layout.sizeof_size;
    const unsigned o = w.layout.sizeof_addr;
    const std::uint64_t entry = l + o + 24;
    const std::uint64_t capacity = 2 * std::uint64_t{w.layout.group_leaf_k};
    const std::vector<unsigned char> node = read_chunk(w, address, 8 + capacity * entry);
    if (std::memcmp(node.data(), "SNOD", 4) != 0 || node[4] != 1) refuse("a bad symbol node");
    const std::uint64_t count = little_endian(&node[6], 2);
    if (count > capacity) refuse("a symbol node with too many entries");
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t name = little_endian(&node[8 + i * entry], l);
        if (name >= names.size() ||
            std::memchr(names.data() + name, 0, static_cast<std::size_t>(names.size() - name)) ==
                nullptr)
            refuse("a link name outside its heap");
    }
}

// The B-tree of a symbol table ("TREE", node type 0), every node of it, then its symbol nodes.
void check_symbol_table(const HeaderWalk& w, std::uint64_t btree, std::uint64_t heap) {
    const std::vector<unsigned char> names = read_local_heap(w, heap);
    const unsigned l = w.layout.sizeof_size;
    const unsigned o = w.layout.sizeof_addr;
    const std::uint64_t capacity = 2 * std::uint64_t{w.layout.group_internal_k};
    const std::uint64_t header = 8 + 2 * std::uint64_t{o};
    // Node address and the level it must have; levels fall by one on the way down.
    std::vector<std::pair<std::uint64_t, int>> todo{{btree, -1}};
    std::vector<std::uint64_t> seen;
    while (!todo.empty()) {
        const auto [address, level] = todo.back();
        todo.pop_back();
        if (std::find(seen.begin(), seen.end(), address) != seen.end())
            refuse("a group B-tree with a cycle");
        seen.push_back(address);
        if (seen.size() > w.layout.file_size / header) refuse("a group B-tree too large");
        const std::vector<unsigned char> node =
            read_chunk(w, address, header + (capacity + 1) * l + capacity * o);
        if (std::memcmp(node.data(), "TREE", 4) != 0 || node[4] != 0)
            refuse("a bad group B-tree node");
        const int node_level = node[5];
        if (level >= 0 && node_level != level) refuse("a group B-tree of uneven depth");
        const std::uint64_t used = little_endian(&node[6], 2);
        if (used > capacity) refuse("a group B-tree node with too many children");
        for (std::uint64_t i = 0; i < used; ++i) {
            const std::uint64_t child = little_endian(&node[header + l + i * (l + o)], o);
            if (node_level == 0)
                check_symbol_node(w, child, names);
            else
                todo.emplace_back(child, node_level - 1);
        }
    }
}

}  // namespace

void check_object_header(const std::string& path, const Layout& layout, std::uint64_t header,
                         const Collections* found) {
    std::ifstream f = open_file(path);
    HeaderWalk w{f, layout, found, {}, {}};
    const std::vector<unsigned char> start = read_chunk(w, header, 16);
    const bool v2 = std::memcmp(start.data(), "OHDR", 4) == 0;
    bool creation_order = false;
    if (v2) {
        if (start[4] != 2) refuse("an object header of unknown version");
        const unsigned flags = start[5];
        creation_order = (flags & 0x04) != 0;
        std::uint64_t at = 6 + ((flags & 0x20) ? 16 : 0) + ((flags & 0x10) ? 4 : 0);
        const unsigned size_bytes = 1u << (flags & 0x03);
        const std::vector<unsigned char> sized = read_chunk(w, header, at + size_bytes);
        const std::uint64_t size = little_endian(sized.data() + at, size_bytes);
        at += size_bytes;
        const std::vector<unsigned char> chunk = read_chunk(w, header + at, size);
        walk_v2(w, {chunk.data(), chunk.size()}, creation_order);
    } else {
        if (start[0] != 1) refuse("an object header of unknown version");
        const std::uint64_t size = little_endian(start.data() + 8, 4);
        const std::vector<unsigned char> chunk = read_chunk(w, header + 16, size);
        walk_v1(w, {chunk.data(), chunk.size()});
    }
    std::vector<std::uint64_t> seen;
    for (std::size_t i = 0; i < w.continuations.size(); ++i) {
        const auto [address, length] = w.continuations[i];
        if (static_cast<int>(i) >= MAX_CHUNKS ||
            std::find(seen.begin(), seen.end(), address) != seen.end())
            refuse("an object header that does not end");
        seen.push_back(address);
        const std::vector<unsigned char> chunk = read_chunk(w, address, length);
        if (v2) {
            // "OCHK", the messages, a checksum.
            if (chunk.size() < 8 || std::memcmp(chunk.data(), "OCHK", 4) != 0)
                refuse("a bad object header chunk");
            walk_v2(w, {chunk.data() + 4, chunk.size() - 8}, creation_order);
        } else {
            walk_v1(w, {chunk.data(), chunk.size()});
        }
    }
    for (const auto& [btree, heap] : w.symbol_tables) check_symbol_table(w, btree, heap);
}

void check_before_opening(const std::string& path) {
    std::error_code error;
    const std::uint64_t file_size = std::filesystem::file_size(to_path(path), error);
    if (error) refuse("cannot read the file size");
    std::ifstream f = open_file(path);
    static constexpr unsigned char HDF5_SIGNATURE[8] = {0x89, 'H',  'D',  'F',
                                                        '\r', '\n', 0x1A, '\n'};
    if (file_size < 16) refuse("no HDF5 file");
    const std::vector<unsigned char> start = read_at(f, 0, 16);
    // Addresses inside the file are taken as offsets from its start, so the superblock must be
    // there (the library would also look behind a user block).
    if (std::memcmp(start.data(), HDF5_SIGNATURE, 8) != 0) refuse("no HDF5 file");
    const unsigned version = start[8];
    if (version >= 2) {
        // Checksummed: the library refuses it when damaged. Its base address must be zero.
        const unsigned o = start[9];
        if (o < 2 || o > 8 || file_size < 12 + std::uint64_t{o}) refuse("a bad superblock");
        if (little_endian(read_at(f, 12, o).data(), o) != 0) refuse("a file with a user block");
        return;
    }
    if (version > 1) refuse("a superblock of unknown version");
    Layout layout;
    layout.file_size = file_size;
    layout.sizeof_addr = start[13];
    layout.sizeof_size = start[14];
    if (layout.sizeof_addr < 2 || layout.sizeof_addr > 8 || layout.sizeof_size < 2 ||
        layout.sizeof_size > 8)
        refuse("unusual address or length sizes");
    const std::uint64_t o = layout.sizeof_addr;
    const std::uint64_t l = layout.sizeof_size;
    const std::uint64_t fixed = version == 1 ? 28 : 24;
    const std::uint64_t size = fixed + 4 * o + l + o + 24;
    if (file_size < size) refuse("a bad superblock");
    const std::vector<unsigned char> sb = read_at(f, 0, size);
    layout.group_leaf_k = static_cast<unsigned>(little_endian(&sb[16], 2));
    layout.group_internal_k = static_cast<unsigned>(little_endian(&sb[18], 2));
    if (layout.group_leaf_k == 0 || layout.group_internal_k == 0) refuse("a bad superblock");
    if (little_endian(&sb[fixed], static_cast<unsigned>(o)) != 0)
        refuse("a file with a user block");
    // The root group's symbol table entry: name offset, header address, cache type, scratch.
    const std::uint64_t entry = fixed + 4 * o;
    const std::uint64_t root = little_endian(&sb[entry + l], static_cast<unsigned>(o));
    const std::uint64_t cache_type = little_endian(&sb[entry + l + o], 4);
    check_object_header(path, layout, root, nullptr);
    if (cache_type == 1) {
        // The library may use the copy of the root's symbol table address kept here instead.
        HeaderWalk w{f, layout, nullptr, {}, {}};
        const std::uint64_t scratch = entry + l + o + 8;
        check_symbol_table(w, little_endian(&sb[scratch], static_cast<unsigned>(o)),
                           little_endian(&sb[scratch + o], static_cast<unsigned>(o)));
    }
}

}  // namespace files::heaps
