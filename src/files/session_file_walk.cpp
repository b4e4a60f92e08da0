#include "files/session_file_walk.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "files/hdf5_handles.hpp"
#include "files/paths.hpp"
#include "files/session_file_checksum.hpp"

namespace files::session_walk {

namespace {

using Byte = unsigned char;
using Bytes = std::vector<Byte>;

[[noreturn]] void refuse(const std::string& why) {
    throw hdf5::Error(why);
}

void require(bool good, const char* why) {
    if (!good) refuse(why);
}

// No piece of a session's metadata comes near this; a larger one is refused before memory is
// taken for it.
constexpr std::uint64_t MAX_METADATA_BLOCK = std::uint64_t{256} << 20;

// ====================================================================== bytes and the file

// Reads little-endian fields one after the other and refuses every read past its end.
class Cursor {
public:
    Cursor(const Byte* p, std::uint64_t size) : p_(p), size_(size) {}
    explicit Cursor(const Bytes& b) : p_(b.data()), size_(b.size()) {}
    explicit Cursor(Bytes&&) = delete;  // the bytes must outlive the cursor

    std::uint64_t number(unsigned bytes) {
        need(bytes);
        std::uint64_t value = 0;
        for (unsigned i = bytes; i-- > 0;) value = (value << 8) | p_[at_ + i];
        at_ += bytes;
        return value;
    }
    unsigned byte() { return static_cast<unsigned>(number(1)); }
    Cursor take(std::uint64_t n) {
        need(n);
        Cursor part(p_ + at_, n);
        at_ += n;
        return part;
    }
    void skip(std::uint64_t n) { (void)take(n); }
    bool signature(const char* four) {
        need(4);
        const bool same = std::memcmp(p_ + at_, four, 4) == 0;
        at_ += 4;
        return same;
    }
    std::uint64_t left() const { return size_ - at_; }
    std::uint64_t at() const { return at_; }
    const Byte* data() const { return p_; }
    std::uint64_t size() const { return size_; }

private:
    void need(std::uint64_t n) const {
        if (n > size_ - at_) refuse("a structure that runs past its end");
    }

    const Byte* p_;
    std::uint64_t size_;
    std::uint64_t at_ = 0;
};

// The file, addressed as HDF5 addresses it: from the superblock on (a user block before it is
// no part of the metadata).
class File {
public:
    explicit File(const std::string& path) : in_(to_path(path), std::ios::binary) {
        std::error_code error;
        total_ = std::filesystem::file_size(to_path(path), error);
        if (error || !in_) refuse("cannot read the file");
        size_ = total_;
    }

    void set_base(std::uint64_t base) {
        base_ = base;
        size_ = total_ - base;
    }
    // Where the HDF5 data ends (from the file's start): addresses past it are refused.
    void set_end(std::uint64_t end) { size_ = end - base_; }
    std::uint64_t size() const { return size_; }
    std::uint64_t total() const { return total_; }

    Bytes read(std::uint64_t address, std::uint64_t size) {
        return read_absolute(base_ + address, size, address);
    }
    Bytes read_absolute(std::uint64_t offset, std::uint64_t size) {
        return read_absolute(offset, size, offset - base_);
    }

private:
    Bytes read_absolute(std::uint64_t offset, std::uint64_t size, std::uint64_t address) {
        if (address > size_ || size > size_ - address)
            refuse("a structure past the end of the file");
        if (size > MAX_METADATA_BLOCK) refuse("a structure larger than any session holds");
        // The walk reads each structure about once; structures that overlap or are reached
        // over and over would make it read far more than the file holds.
        read_so_far_ += size;
        if (read_so_far_ > READ_BUDGET_FACTOR * total_ + READ_BUDGET_EXTRA)
            refuse("metadata that is read over and over");
        Bytes bytes(static_cast<std::size_t>(size));
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
        if (!in_ || static_cast<std::uint64_t>(in_.gcount()) != size)
            refuse("cannot read the file");
        return bytes;
    }

    static constexpr std::uint64_t READ_BUDGET_FACTOR = 4;
    static constexpr std::uint64_t READ_BUDGET_EXTRA = std::uint64_t{16} << 20;

    std::ifstream in_;
    std::uint64_t total_ = 0;
    std::uint64_t base_ = 0;
    std::uint64_t size_ = 0;
    std::uint64_t read_so_far_ = 0;
};

// The sizes the superblock sets for the whole file.
struct Sizes {
    unsigned o = 8;                  // bytes of an address
    unsigned l = 8;                  // bytes of a length
    unsigned group_leaf_k = 4;       // a symbol node holds up to 2 k links
    unsigned group_internal_k = 16;  // a group B-tree node has up to 2 k children

    std::uint64_t undefined() const {
        return o >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * o)) - 1;
    }
    bool defined(std::uint64_t address) const { return address != undefined(); }
};

// The last four of the `size` bytes at `bytes` are the checksum of the others.
void require_checksum(const Byte* bytes, std::uint64_t size, const char* what) {
    require(size >= 4, what);
    Cursor stored(bytes + size - 4, 4);
    if (stored.number(4) != hdf5_format::lookup3(bytes, size - 4)) refuse(what);
}

void require_checksum(const Bytes& bytes, const char* what) {
    require_checksum(bytes.data(), bytes.size(), what);
}

std::uint64_t bits_of(std::uint64_t n) {  // floor(log2(n)) for n > 0
    std::uint64_t bits = 0;
    while (n >>= 1) ++bits;
    return bits;
}

bool power_of_two(std::uint64_t n) {
    return n != 0 && (n & (n - 1)) == 0;
}

// The bytes HDF5 takes to store numbers up to `n`.
unsigned encoded_size(std::uint64_t n) {
    return static_cast<unsigned>(bits_of(n) / 8 + 1);
}

// ====================================================================== message contents

// The element types a session file uses: numbers of the standard layouts, texts of fixed
// length, variable-length texts of single-byte characters.
struct Datatype {
    enum class Kind { number, text, vlen_text } kind = Kind::number;
    std::uint64_t size = 0;  // bytes of one stored element
};

Datatype read_datatype(Cursor& c, const Sizes& s) {
    const unsigned head = c.byte();
    const unsigned kind = head & 0x0F;
    const unsigned version = head >> 4;
    require(version >= 1 && version <= 3, "a datatype of unknown version");
    const std::uint64_t bits = c.number(3);
    const std::uint64_t size = c.number(4);
    switch (kind) {
        case 0: {  // integer: byte order and sign only, every bit of its bytes used
            const std::uint64_t offset = c.number(2);
            const std::uint64_t precision = c.number(2);
            require(size == 1 || size == 2 || size == 4 || size == 8, "an integer of unusual size");
            require(offset == 0 && precision == 8 * size && (bits & ~std::uint64_t{0x09}) == 0,
                    "an integer of unusual layout");
            return {Datatype::Kind::number, size};
        }
        case 1: {  // IEEE single or double precision, either byte order
            const std::uint64_t offset = c.number(2);
            const std::uint64_t precision = c.number(2);
            const std::uint64_t exponent_at = c.byte();
            const std::uint64_t exponent_bits = c.byte();
            const std::uint64_t mantissa_at = c.byte();
            const std::uint64_t mantissa_bits = c.byte();
            const std::uint64_t bias = c.number(4);
            const bool single = size == 4 && precision == 32 && exponent_at == 23 &&
                                exponent_bits == 8 && mantissa_bits == 23 && bias == 127;
            const bool twice = size == 8 && precision == 64 && exponent_at == 52 &&
                               exponent_bits == 11 && mantissa_bits == 52 && bias == 1023;
            // Implied leading mantissa bit, no padding, the sign in the top bit.
            const std::uint64_t standard_bits = 0x20 | ((precision - 1) << 8);
            require((single || twice) && offset == 0 && mantissa_at == 0 &&
                        (bits & ~std::uint64_t{0x01}) == standard_bits,
                    "a floating-point number of unusual layout");
            return {Datatype::Kind::number, size};
        }
        case 3:  // fixed-length text: padding and character set
            require(
                size >= 1 && (bits & 0x0F) <= 2 && ((bits >> 4) & 0x0F) <= 1 && (bits >> 8) == 0,
                "a text type of unusual kind");
            return {Datatype::Kind::text, size};
        case 9: {  // variable-length: a text, stored as a reference to a global heap object
            require((bits & 0x0F) == 1, "a variable-length type that is no text");
            require(((bits >> 4) & 0x0F) <= 2 && ((bits >> 8) & 0x0F) <= 1 && (bits >> 12) == 0,
                    "a text type of unusual kind");
            require(size == 4 + s.o + 4, "a text reference of the wrong size");
            const Datatype base = read_datatype(c, s);
            require(base.kind == Datatype::Kind::number && base.size == 1,
                    "a text of characters longer than a byte");
            return {Datatype::Kind::vlen_text, size};
        }
        default: refuse("a datatype a session file never holds");
    }
}

struct Dataspace {
    std::uint64_t count = 1;  // elements
};

Dataspace read_dataspace(Cursor c, const Sizes& s) {
    const unsigned version = c.byte();
    const unsigned rank = c.byte();
    const unsigned flags = c.byte();
    require(rank <= 32, "a dataspace of too many dimensions");
    require((flags & ~1u) == 0, "a dataspace with a permutation");
    Dataspace space;
    if (version == 1) {
        c.skip(5);
    } else if (version == 2) {
        const unsigned kind = c.byte();  // scalar, simple, null
        require(kind <= 2 && (kind == 1) == (rank > 0), "a dataspace of unknown kind");
        if (kind == 2) space.count = 0;
    } else {
        refuse("a dataspace of unknown version");
    }
    std::vector<std::uint64_t> dims(rank);
    for (std::uint64_t& d : dims) {
        d = c.number(s.l);
        if (d != 0 && space.count > ~std::uint64_t{0} / d) refuse("a dataspace too large");
        space.count *= d;
    }
    if (flags & 1) {
        const std::uint64_t unlimited =
            s.l >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * s.l)) - 1;
        for (std::uint64_t d : dims) {
            const std::uint64_t most = c.number(s.l);
            require(most == unlimited || most >= d, "a dataspace larger than its own limit");
        }
    }
    return space;
}

// Where a dataset's value lies: inside the header (compact) or whole at one address.
struct Storage {
    bool compact = false;
    std::uint64_t address = 0;
    std::uint64_t size = 0;
    Bytes value;  // compact only
};

Storage read_layout(Cursor c, const Sizes& s) {
    const unsigned version = c.byte();
    require(version == 3 || version == 4, "a dataset layout of an old version");
    Storage storage;
    switch (c.byte()) {
        case 0: {
            storage.compact = true;
            storage.size = c.number(2);
            Cursor value = c.take(storage.size);
            storage.value.assign(value.data(), value.data() + value.size());
            break;
        }
        case 1:
            storage.address = c.number(s.o);
            storage.size = c.number(s.l);
            break;
        default: refuse("a dataset that is not stored whole");
    }
    return storage;
}

// The size of the fill value a fill value message holds (0: none).
std::uint64_t read_fill(unsigned type, Cursor c) {
    if (type == 0x04) {  // the old message: a size and the value
        const std::uint64_t size = c.number(4);
        c.skip(size);
        return size;
    }
    const unsigned version = c.byte();
    if (version == 1 || version == 2) {
        require(c.byte() <= 3 && c.byte() <= 2, "a fill value of unknown kind");  // times
        if (c.byte() == 0) return 0;                                              // not defined
    } else if (version == 3) {
        const unsigned flags = c.byte();
        require((flags & 0xC0) == 0 && (flags & 0x03) <= 3 && ((flags >> 2) & 0x03) <= 2 &&
                    (flags & 0x30) != 0x30,
                "a fill value of unknown kind");
        if (!(flags & 0x20)) return 0;
    } else {
        refuse("a fill value of unknown version");
    }
    const std::uint64_t size = c.number(4);
    c.skip(size);
    return size;
}

struct Attribute {
    std::string name;
    Datatype type;
    Dataspace space;
    Bytes value;
};

std::uint64_t aligned8(std::uint64_t n) {
    return (n + 7) / 8 * 8;
}

// A text that ends with its only zero byte, exactly at the end of `bytes`.
std::string terminated_text(Cursor bytes, const char* what) {
    const auto* zero = static_cast<const Byte*>(
        std::memchr(bytes.data(), 0, static_cast<std::size_t>(bytes.size())));
    require(bytes.size() >= 1 && zero == bytes.data() + bytes.size() - 1, what);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size() - 1);
}

Attribute read_attribute(Cursor c, const Sizes& s) {
    const unsigned version = c.byte();
    require(version >= 1 && version <= 3, "an attribute of unknown version");
    const unsigned flags = c.byte();
    require(version == 1 ? flags == 0 : (flags & 0x03) == 0, "an attribute of a shared type");
    const std::uint64_t name_size = c.number(2);
    const std::uint64_t type_size = c.number(2);
    const std::uint64_t space_size = c.number(2);
    if (version == 3) require(c.byte() <= 1, "an attribute name of unknown character set");
    // Version 1 pads each part to eight bytes.
    const auto part = [&](std::uint64_t size) {
        Cursor whole = c.take(version == 1 ? aligned8(size) : size);
        return whole.take(size);
    };
    Attribute a;
    a.name = terminated_text(part(name_size), "an attribute name of the wrong length");
    Cursor type = part(type_size);
    a.type = read_datatype(type, s);
    a.space = read_dataspace(part(space_size), s);
    if (a.type.size != 0 && a.space.count > ~std::uint64_t{0} / a.type.size)
        refuse("an attribute too large");
    Cursor value = c.take(a.space.count * a.type.size);
    a.value.assign(value.data(), value.data() + value.size());
    return a;
}

struct Link {
    std::string name;
    bool hard = false;
    std::uint64_t address = 0;           // hard links only
    std::optional<std::uint64_t> order;  // creation order, when the link holds it
};

Link read_link(Cursor c, const Sizes& s) {
    require(c.byte() == 1, "a link of unknown version");
    const unsigned flags = c.byte();
    require((flags & ~0x1Fu) == 0, "a link of unknown kind");
    unsigned type = 0;
    if (flags & 0x08) type = c.byte();
    // Hard, soft or external: only hard links are followed.
    require(type == 0 || type == 1 || type == 64, "a link of unknown kind");
    Link link;
    if (flags & 0x04) link.order = c.number(8);
    if (flags & 0x10) require(c.byte() <= 1, "a link name of unknown character set");
    const std::uint64_t length = c.number(1u << (flags & 0x03));
    Cursor name = c.take(length);
    link.name.assign(reinterpret_cast<const char*>(name.data()), name.size());
    require(!link.name.empty() && link.name.find('\0') == std::string::npos,
            "a link name of the wrong length");
    link.hard = type == 0;
    if (link.hard)
        link.address = c.number(s.o);
    else
        c.skip(c.number(2));  // the target's path, never followed
    return link;
}

// Where a new-style group keeps its links (and, alike, an object its attributes): inside the
// header while the heap address is undefined, else in a fractal heap indexed by B-trees.
struct DenseIndex {
    std::uint64_t heap = 0;
    std::uint64_t by_name = 0;
    std::optional<std::uint64_t> by_order;
};

DenseIndex read_dense_index(Cursor c, const Sizes& s, unsigned order_bytes) {
    require(c.byte() == 0, "a link or attribute index of unknown version");
    const unsigned flags = c.byte();
    require((flags & ~0x03u) == 0, "a link or attribute index of unknown kind");
    if (flags & 0x01) c.skip(order_bytes);  // the largest creation order so far
    DenseIndex index;
    index.heap = c.number(s.o);
    index.by_name = c.number(s.o);
    if (flags & 0x02) index.by_order = c.number(s.o);
    return index;
}

// ====================================================================== object headers

// One object header as the walk found it: the messages that make a group or a dataset.
struct Object {
    std::optional<Datatype> type;
    std::optional<Dataspace> space;
    std::optional<Storage> storage;
    std::vector<std::uint64_t> fill_sizes;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> symbol_table;  // B-tree, local heap
    std::optional<DenseIndex> link_index;
    bool group_info = false;
    std::vector<Link> links;  // kept in the header
    std::vector<Attribute> attributes;
    std::optional<DenseIndex> attribute_index;
    std::optional<std::pair<unsigned, unsigned>> group_k;  // superblock extension: leaf, internal

    bool is_group() const { return symbol_table || link_index; }
    bool is_dataset() const { return type || space || storage; }
};

enum Message : unsigned {
    NIL = 0x00,
    DATASPACE = 0x01,
    LINK_INFO = 0x02,
    DATATYPE = 0x03,
    OLD_FILL = 0x04,
    FILL = 0x05,
    LINK = 0x06,
    LAYOUT = 0x08,
    GROUP_INFO = 0x0A,
    FILTERS = 0x0B,  // never accepted, but a kind the library may share
    ATTRIBUTE = 0x0C,
    COMMENT = 0x0D,
    OLD_MODIFIED = 0x0E,
    CONTINUATION = 0x10,
    SYMBOL_TABLE = 0x11,
    MODIFIED = 0x12,
    BTREE_K = 0x13,
    ATTRIBUTE_INFO = 0x15,
    REFERENCE_COUNT = 0x16,
};

// Every chunk of a header; a cycle of continuations, or more of them than any session has,
// ends here.
constexpr std::size_t MAX_CHUNKS = 64;

template <class T>
void set_once(std::optional<T>& slot, T value) {
    require(!slot, "an object header that holds a message twice");
    slot = std::move(value);
}

class HeaderReader {
public:
    HeaderReader(File& file, const Sizes& sizes, bool extension)
        : file_(file), s_(sizes), extension_(extension) {}

    Object read(std::uint64_t address) {
        const Bytes start = file_.read(address, 4);
        if (std::memcmp(start.data(), "OHDR", 4) == 0)
            read_v2(address);
        else
            read_v1(address);
        for (std::size_t i = 0; i < continuations_.size(); ++i) {
            const auto [at, length] = continuations_[i];
            require(i < MAX_CHUNKS, "an object header that does not end");
            for (std::size_t j = 0; j < i; ++j)
                require(continuations_[j].first != at, "an object header that does not end");
            const Bytes chunk = file_.read(at, length);
            if (v2_) {
                Cursor c(chunk);
                require(c.signature("OCHK"), "a bad object header chunk");
                require_checksum(chunk, "an object header chunk of the wrong checksum");
                messages(Cursor(chunk.data() + 4, chunk.size() - 8));
            } else {
                messages(Cursor(chunk));
            }
        }
        return std::move(object_);
    }

private:
    void read_v2(std::uint64_t address) {
        v2_ = true;
        Bytes head = file_.read(address, 6);
        require(head[4] == 2, "an object header of unknown version");
        const unsigned flags = head[5];
        require((flags & 0xC0) == 0, "an object header of unknown kind");
        creation_order_ = (flags & 0x04) != 0;
        // Times, attribute storage limits, then the size of the first chunk.
        const std::uint64_t prefix = 6 + ((flags & 0x20) ? 16 : 0) + ((flags & 0x10) ? 4 : 0);
        const unsigned size_bytes = 1u << (flags & 0x03);
        const Bytes sized_bytes = file_.read(address, prefix + size_bytes);
        Cursor sized(sized_bytes);
        sized.skip(prefix);
        const std::uint64_t size = sized.number(size_bytes);
        require(size <= file_.size(), "an object header past the end of the file");
        require(size == 0 || size >= (creation_order_ ? 6u : 4u),
                "an object header chunk too small");
        const Bytes chunk = file_.read(address, prefix + size_bytes + size + 4);
        require_checksum(chunk, "an object header of the wrong checksum");
        messages(Cursor(chunk.data() + prefix + size_bytes, size));
    }

    void read_v1(std::uint64_t address) {
        const Bytes head_bytes = file_.read(address, 16);
        Cursor head(head_bytes);
        require(head.byte() == 1 && head.byte() == 0, "an object header of unknown version");
        // The messages themselves decide how many there are, but an empty header has none.
        const std::uint64_t count = head.number(2);
        head.skip(4);  // reference count
        const std::uint64_t size = head.number(4);
        require(count == 0 ? size == 0 : size >= 8, "an object header chunk too small");
        const Bytes chunk = file_.read(address + 16, size);
        messages(Cursor(chunk));
    }

    void messages(Cursor chunk) {
        const std::uint64_t header = v2_ ? (creation_order_ ? 6 : 4) : 8;
        while (chunk.left() > 0) {
            if (v2_ && chunk.left() < header) return;  // a gap at the chunk's end
            const auto type = static_cast<unsigned>(chunk.number(v2_ ? 1 : 2));
            const std::uint64_t size = chunk.number(2);
            const unsigned flags = chunk.byte();
            chunk.skip(v2_ ? (creation_order_ ? 2 : 0) : 3);
            require(v2_ || size % 8 == 0, "an object header message out of line");
            message(type, flags, chunk.take(size));
        }
    }

    void message(unsigned type, unsigned flags, Cursor m) {
        // Shared messages live in other objects or in a table of their own: a session file
        // keeps every message where it is used.
        require((flags & 0x02) == 0, "a shared object header message");
        // The library's own rules for the flags: "was unknown" only with "mark if unknown" and
        // without "fail if unknown and written"; "shareable" only on the kinds that can be.
        require(!(flags & 0x20) || ((flags & 0x10) && !(flags & 0x08)),
                "an object header message of contradictory flags");
        const bool shareable_kind = type == DATASPACE || type == DATATYPE || type == FILL ||
                                    type == FILTERS || type == ATTRIBUTE;
        require(!(flags & 0x40) || shareable_kind, "an object header message of contradictory flags");
        if (extension_) {
            switch (type) {
                case NIL:
                case MODIFIED:
                case REFERENCE_COUNT: return;
                case CONTINUATION: continuation(m); return;
                case BTREE_K: {
                    require(m.byte() == 0, "B-tree sizes of unknown version");
                    m.skip(2);  // chunked datasets' B-trees: a session has none
                    const auto internal = static_cast<unsigned>(m.number(2));
                    const auto leaf = static_cast<unsigned>(m.number(2));
                    set_once(object_.group_k, std::pair{leaf, internal});
                    return;
                }
                default: refuse("a superblock extension a session file never has");
            }
        }
        switch (type) {
            case NIL: return;
            case DATASPACE: set_once(object_.space, read_dataspace(m, s_)); return;
            case LINK_INFO: set_once(object_.link_index, read_dense_index(m, s_, 8)); return;
            case DATATYPE: set_once(object_.type, read_datatype(m, s_)); return;
            case OLD_FILL:
            case FILL: object_.fill_sizes.push_back(read_fill(type, m)); return;
            case LINK: object_.links.push_back(read_link(m, s_)); return;
            case LAYOUT: set_once(object_.storage, read_layout(m, s_)); return;
            case GROUP_INFO: {
                require(!object_.group_info && m.byte() == 0,
                        "a group description of unknown version");
                const unsigned gflags = m.byte();
                require((gflags & ~0x03u) == 0, "a group description of unknown kind");
                m.skip(((gflags & 1) ? 4 : 0) + ((gflags & 2) ? 4 : 0));
                object_.group_info = true;
                return;
            }
            case ATTRIBUTE: object_.attributes.push_back(read_attribute(m, s_)); return;
            case COMMENT:
                require(std::memchr(m.data(), 0, static_cast<std::size_t>(m.size())) != nullptr,
                        "a comment without its end");
                return;
            case OLD_MODIFIED: m.skip(14); return;
            case CONTINUATION: continuation(m); return;
            case SYMBOL_TABLE: {
                const std::uint64_t btree = m.number(s_.o);
                const std::uint64_t heap = m.number(s_.o);
                set_once(object_.symbol_table, std::pair{btree, heap});
                return;
            }
            case MODIFIED:
                require(m.byte() == 1, "a time of unknown version");
                m.skip(3 + 4);
                return;
            case ATTRIBUTE_INFO:
                set_once(object_.attribute_index, read_dense_index(m, s_, 2));
                return;
            case REFERENCE_COUNT:
                require(m.byte() == 0, "a reference count of unknown version");
                m.skip(4);
                return;
            default: refuse("an object header message a session file never holds");
        }
    }

    void continuation(Cursor m) {
        const std::uint64_t address = m.number(s_.o);
        const std::uint64_t length = m.number(s_.l);
        require(length >= (v2_ ? 8u : 0u), "a bad object header chunk");
        continuations_.emplace_back(address, length);
    }

    File& file_;
    const Sizes& s_;
    bool extension_;
    bool v2_ = false;
    bool creation_order_ = false;
    Object object_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> continuations_;
};

// What an object must be: a group, or a dataset with its whole description, never both.
void check_object(const Object& o, const Sizes& s, std::uint64_t file_size) {
    require(o.is_group() != o.is_dataset(), "an object that is neither group nor dataset");
    require(!(o.symbol_table && o.link_index), "a group with two kinds of link storage");
    require(o.links.empty() || (o.link_index && !s.defined(o.link_index->heap)),
            "links outside their group's link storage");
    require(!o.link_index || o.group_info, "a group without its description");
    if (o.attribute_index)
        // Our writers keep attributes in the header; a heap of attributes is never needed.
        require(!s.defined(o.attribute_index->heap) && !s.defined(o.attribute_index->by_name),
                "attributes kept outside the object header");
    std::set<std::string> names;
    for (const Attribute& a : o.attributes)
        require(names.insert(a.name).second, "an attribute twice");
    if (!o.is_dataset()) {
        require(o.fill_sizes.empty(), "a fill value outside a dataset");
        return;
    }
    require(o.type && o.space && o.storage, "a dataset without its whole description");
    const std::uint64_t element = o.type->size;
    for (std::uint64_t fill : o.fill_sizes)
        require(fill == 0 || (fill == element && o.type->kind != Datatype::Kind::vlen_text),
                "a fill value of the wrong size");
    require(element == 0 || o.space->count <= ~std::uint64_t{0} / element, "a dataset too large");
    require(o.storage->size == o.space->count * element, "a dataset whose storage does not fit it");
    if (!o.storage->compact && s.defined(o.storage->address))
        require(
            o.storage->address <= file_size && o.storage->size <= file_size - o.storage->address,
            "a dataset past the end of the file");
}

// ====================================================================== the walk

class Walk {
public:
    explicit Walk(File& file) : file_(file) {}

    void run() {
        const std::uint64_t root = superblock();
        const Object group = object(root);
        require(group.is_group(), "a root that is no group");
        // The superblock may keep a copy of the root's symbol table address; both must agree.
        require(!cached_root_table_ || cached_root_table_ == group.symbol_table,
                "a root group entry that disagrees with the root group");
        const std::vector<Link> links = group_links(group);
        for (const Link& link : links) {
            if (!link.hard) continue;
            // The loader opens these by kind; the library fails on an object of another
            // kind, so that is refused here.
            if (link.name == "info") {
                const Object info = object(link.address);
                require(info.is_dataset(), "an info that is no dataset");
                info_value(info);
            } else if (link.name == "files") {
                const Object files = object(link.address);
                require(files.is_group(), "a files that is no group");
                // Several links may name one dataset: its header is walked once.
                std::set<std::uint64_t> walked;
                for (const Link& member : group_links(files))
                    if (member.hard && walked.insert(member.address).second)
                        require(object(member.address).is_dataset(),
                                "a member of files that is no dataset");
            }
        }
    }

private:
    // ------------------------------------------------------------------ superblock

    // Returns the root group's header address.
    std::uint64_t superblock() {
        static constexpr Byte SIGNATURE[8] = {0x89, 'H', 'D', 'F', '\r', '\n', 0x1A, '\n'};
        // The library looks at the start and at every power of two from 512 on.
        std::uint64_t at = 0;
        for (;;) {
            require(at < file_.total() && file_.total() - at >= 8, "no HDF5 file");
            const Bytes start = file_.read_absolute(at, 8);
            if (std::memcmp(start.data(), SIGNATURE, 8) == 0) break;
            at = at == 0 ? 512 : at * 2;
        }
        file_.set_base(at);
        base_ = at;
        const Bytes head = file_.read(0, 16);
        const unsigned version = head[8];
        return version <= 1 ? superblock_v0(version) : superblock_v2(version);
    }

    // The stored base address is the superblock's own place; the library would move every
    // address to fit another one and then trip over its own end-of-file check.
    void require_base(std::uint64_t stored) const {
        require(stored == base_, "a base address other than the superblock's");
    }

    void set_sizes(unsigned o, unsigned l) {
        require((o == 2 || o == 4 || o == 8) && (l == 2 || l == 4 || l == 8),
                "unusual address or length sizes");
        s_.o = o;
        s_.l = l;
    }

    std::uint64_t superblock_v0(unsigned version) {
        const Bytes head_bytes = file_.read(0, 16);
        Cursor head(head_bytes);
        head.skip(9);
        require(head.byte() == 0 && head.byte() == 0 && head.byte() == 0,
                "a superblock of unknown version");  // free space, root entry, reserved
        require(head.byte() == 0, "a superblock of unknown version");  // shared headers
        const unsigned o = head.byte();
        const unsigned l = head.byte();
        set_sizes(o, l);
        const std::uint64_t fixed = version == 1 ? 28 : 24;
        const Bytes c_bytes = file_.read(0, fixed + 4 * o + l + o + 8 + 16);
        Cursor c(c_bytes);
        c.skip(16);
        s_.group_leaf_k = static_cast<unsigned>(c.number(2));
        s_.group_internal_k = static_cast<unsigned>(c.number(2));
        require(s_.group_leaf_k >= 1 && s_.group_leaf_k < 0x8000 && s_.group_internal_k >= 1 &&
                    s_.group_internal_k < 0x8000,
                "unusual group node sizes");
        require((c.number(4) & ~0x07u) == 0, "a superblock of unknown kind");  // access flags
        if (version == 1) c.skip(4);  // chunked datasets' B-tree size, reserved
        require_base(c.number(o));
        // The library reads this field as the address of a superblock extension, which only
        // the later superblock versions have.
        require(!s_.defined(c.number(o)), "a superblock extension of an early superblock");
        const std::uint64_t end = c.number(o);
        // The stored end counts from the file's start, user block included; the library reads
        // nothing past it, so neither does the walk.
        require(end <= file_.total(), "a file shorter than its superblock says");
        require(end >= base_, "a file that ends before its superblock");
        file_.set_end(end);
        require(!s_.defined(c.number(o)), "a file with a driver information block");
        // The root group's symbol table entry.
        c.skip(l);
        const std::uint64_t root = c.number(o);
        const std::uint64_t cache = c.number(4);
        c.skip(4);
        require(cache <= 1, "a root group entry of unknown kind");
        if (cache == 1) {
            const std::uint64_t btree = c.number(o);
            const std::uint64_t heap = c.number(o);
            cached_root_table_ = std::pair{btree, heap};
        }
        return root;
    }

    std::uint64_t superblock_v2(unsigned version) {
        require(version <= 3, "a superblock of unknown version");
        const Bytes head = file_.read(0, 12);
        const unsigned o = head[9];
        const unsigned l = head[10];
        set_sizes(o, l);
        const Bytes block = file_.read(0, 12 + 4 * std::uint64_t{o} + 4);
        require_checksum(block, "a superblock of the wrong checksum");
        Cursor c(block);
        c.skip(11);
        require((c.byte() & ~0x05u) == 0, "a superblock of unknown kind");  // write access flags
        require_base(c.number(o));
        const std::uint64_t extension = c.number(o);
        const std::uint64_t end = c.number(o);
        const std::uint64_t root = c.number(o);
        // The stored end counts from the file's start, user block included; the library reads
        // nothing past it, so neither does the walk.
        require(end <= file_.total(), "a file shorter than its superblock says");
        require(end >= base_, "a file that ends before its superblock");
        file_.set_end(end);
        if (s_.defined(extension)) {
            const Object ext = HeaderReader(file_, s_, true).read(extension);
            if (ext.group_k) {
                s_.group_leaf_k = ext.group_k->first;
                s_.group_internal_k = ext.group_k->second;
                require(s_.group_leaf_k >= 1 && s_.group_leaf_k < 0x8000 &&
                            s_.group_internal_k >= 1 && s_.group_internal_k < 0x8000,
                        "unusual group node sizes");
            }
        }
        return root;
    }

    // ------------------------------------------------------------------ objects

    Object object(std::uint64_t address) {
        Object o = HeaderReader(file_, s_, false).read(address);
        check_object(o, s_, file_.size());
        for (const Attribute& a : o.attributes)
            if (a.type.kind == Datatype::Kind::vlen_text) texts(a.value, a.space.count);
        return o;
    }

    // The stored value of a text dataset, when it is a reference into the global heap.
    void info_value(const Object& info) {
        if (info.type->kind != Datatype::Kind::vlen_text) return;
        const Storage& st = *info.storage;
        if (st.compact)
            texts(st.value, info.space->count);
        else if (s_.defined(st.address))
            texts(file_.read(st.address, st.size), info.space->count);
    }

    // ------------------------------------------------------------------ links

    std::vector<Link> group_links(const Object& group) {
        std::vector<Link> links;
        if (group.symbol_table) {
            links = symbol_table_links(group.symbol_table->first, group.symbol_table->second);
        } else if (!s_.defined(group.link_index->heap)) {
            require(!s_.defined(group.link_index->by_name), "a group of two link storages");
            links = group.links;
        } else {
            links = dense_links(*group.link_index);
        }
        std::set<std::string> names;
        for (const Link& link : links) require(names.insert(link.name).second, "a link twice");
        return links;
    }

    // ---- groups of the earliest format: a B-tree of symbol nodes, names in a local heap

    // The local heap's data segment, with its list of free blocks followed to its end.
    Bytes local_heap(std::uint64_t address) {
        const Bytes c_bytes = file_.read(address, 8 + 2 * std::uint64_t{s_.l} + s_.o);
        Cursor c(c_bytes);
        require(c.signature("HEAP") && c.byte() == 0, "a bad local heap");
        c.skip(3);
        const std::uint64_t size = c.number(s_.l);
        const std::uint64_t free_list = c.number(s_.l);
        const std::uint64_t data = c.number(s_.o);
        Bytes names = file_.read(data, size);
        // The library follows the list to its end marker; a cycle would never end.
        constexpr std::uint64_t END = 1;
        std::uint64_t at = free_list;
        for (std::uint64_t blocks = 0; at != END; ++blocks) {
            require(blocks <= size / (2 * s_.l) && at <= size && size - at >= 2 * s_.l,
                    "a bad free list in a local heap");
            Cursor block(names.data() + at, 2 * s_.l);
            const std::uint64_t next = block.number(s_.l);
            const std::uint64_t length = block.number(s_.l);
            require(length >= 2 * s_.l && length <= size - at, "a bad free list in a local heap");
            at = next;
        }
        return names;
    }

    static std::string heap_name(const Bytes& heap, std::uint64_t offset) {
        require(offset < heap.size(), "a link name outside its heap");
        const void* zero =
            std::memchr(heap.data() + offset, 0, static_cast<std::size_t>(heap.size() - offset));
        require(zero != nullptr, "a link name outside its heap");
        return std::string(reinterpret_cast<const char*>(heap.data() + offset));
    }

    std::vector<Link> symbol_table_links(std::uint64_t btree, std::uint64_t heap_address) {
        const Bytes heap = local_heap(heap_address);
        std::vector<Link> links;
        std::set<std::uint64_t> seen;
        group_node(btree, -1, heap, links, seen);
        for (std::size_t i = 1; i < links.size(); ++i)
            require(links[i - 1].name < links[i].name, "a group whose links are out of order");
        return links;
    }

    void group_node(std::uint64_t address, int level, const Bytes& heap, std::vector<Link>& links,
                    std::set<std::uint64_t>& seen) {
        require(seen.insert(address).second, "a group B-tree with a cycle");
        const std::uint64_t o = s_.o;
        const std::uint64_t l = s_.l;
        const std::uint64_t capacity = 2 * std::uint64_t{s_.group_internal_k};
        const Bytes c_bytes = file_.read(address, 8 + 2 * o + (capacity + 1) * l + capacity * o);
        Cursor c(c_bytes);
        require(c.signature("TREE") && c.byte() == 0, "a bad group B-tree node");
        const int node_level = static_cast<int>(c.byte());
        require(level < 0 || node_level == level, "a group B-tree of uneven depth");
        const std::uint64_t used = c.number(2);
        require(used <= capacity, "a group B-tree node with too many children");
        c.skip(2 * o);  // siblings, never followed while reading
        for (std::uint64_t i = 0; i <= used; ++i) {
            (void)heap_name(heap, c.number(s_.l));  // the key: a name the search compares with
            if (i == used) break;
            const std::uint64_t child = c.number(s_.o);
            if (node_level == 0)
                symbol_node(child, heap, links);
            else
                group_node(child, node_level - 1, heap, links, seen);
        }
    }

    void symbol_node(std::uint64_t address, const Bytes& heap, std::vector<Link>& links) {
        const std::uint64_t entry = s_.l + s_.o + 4 + 4 + 16;
        const std::uint64_t capacity = 2 * std::uint64_t{s_.group_leaf_k};
        const Bytes c_bytes = file_.read(address, 8 + capacity * entry);
        Cursor c(c_bytes);
        require(c.signature("SNOD") && c.byte() == 1, "a bad symbol node");
        c.skip(1);
        const std::uint64_t count = c.number(2);
        require(count <= capacity, "a symbol node with too many entries");
        for (std::uint64_t i = 0; i < count; ++i) {
            Cursor e = c.take(entry);
            Link link;
            link.name = heap_name(heap, e.number(s_.l));
            link.address = e.number(s_.o);
            const std::uint64_t cache = e.number(4);
            e.skip(4);
            require(cache <= 2, "a group entry of unknown kind");
            link.hard = cache != 2;
            if (cache == 2) (void)heap_name(heap, e.number(4));  // a soft link's target
            links.push_back(std::move(link));
        }
    }

    // ---- new-style groups with many links: names in a fractal heap, found by B-trees

    std::vector<Link> dense_links(const DenseIndex& index) {
        const Heap heap = fractal_heap(index.heap);
        // The library reads a link's heap identifier as seven bytes.
        require(heap.id_length == 7, "a link heap of unusual identifiers");
        std::vector<Link> links;
        std::uint32_t last_hash = 0;
        btree2(index.by_name, 5, 4 + 7, [&](Cursor record) {
            const auto hash = static_cast<std::uint32_t>(record.number(4));
            const Bytes object = heap_object(heap, record.take(7));
            Link link = read_link(Cursor(object), s_);
            require(hash == hdf5_format::lookup3(reinterpret_cast<const Byte*>(link.name.data()),
                                                 link.name.size()),
                    "a link filed under the wrong name");
            require(links.empty() || hash >= last_hash, "a link index out of order");
            last_hash = hash;
            links.push_back(std::move(link));
        });
        if (index.by_order) {
            std::set<std::string> names;
            std::optional<std::uint64_t> last;
            btree2(*index.by_order, 6, 8 + 7, [&](Cursor record) {
                const std::uint64_t order = record.number(8);
                const Bytes object = heap_object(heap, record.take(7));
                const Link link = read_link(Cursor(object), s_);
                require(link.order == order && (!last || order > *last),
                        "a link order index out of order");
                last = order;
                names.insert(link.name);
            });
            require(names.size() == links.size(), "two link indexes that disagree");
            for (const Link& link : links)
                require(names.count(link.name) == 1, "two link indexes that disagree");
        }
        return links;
    }

    struct Heap {
        std::uint64_t address = 0;
        std::uint64_t id_length = 0;
        std::uint64_t max_object = 0;
        unsigned offset_bytes = 0;  // of an object's offset in a heap identifier
        unsigned length_bytes = 0;  // of its length
        std::uint64_t block_prefix = 0;
        // Every direct block: heap offset -> (file address, size).
        std::map<std::uint64_t, std::pair<std::uint64_t, std::uint64_t>> blocks;
        // The doubling table.
        std::uint64_t width = 0;
        std::uint64_t start = 0;
        unsigned width_bits = 0;
        unsigned direct_rows = 0;  // rows of direct blocks in an indirect block
        bool checksummed = false;

        std::uint64_t row_size(unsigned row) const { return row == 0 ? start : start << (row - 1); }
        std::uint64_t row_offset(unsigned row) const {
            return row == 0 ? 0 : (width * start) << (row - 1);
        }
    };

    Heap fractal_heap(std::uint64_t address) {
        const std::uint64_t o = s_.o;
        const std::uint64_t l = s_.l;
        const Bytes header =
            file_.read(address, 4 + 1 + 2 + 2 + 1 + 4 + 12 * l + 3 * o + 2 + 2 + 2 + 2 + 4);
        require_checksum(header, "a fractal heap of the wrong checksum");
        Cursor c(header);
        require(c.signature("FRHP") && c.byte() == 0, "a bad fractal heap");
        Heap h;
        h.address = address;
        h.id_length = c.number(2);
        require(c.number(2) == 0, "a fractal heap with filters");
        const unsigned flags = c.byte();
        require((flags & ~0x03u) == 0, "a fractal heap of unknown kind");
        h.checksummed = (flags & 0x02) != 0;
        h.max_object = c.number(4);
        c.skip(l + o + l + o + 8 * l);  // huge objects, free space, counts: not read
        h.width = c.number(2);
        h.start = c.number(l);
        const std::uint64_t max_direct = c.number(l);
        const std::uint64_t max_bits = c.number(2);
        const std::uint64_t start_rows = c.number(2);
        const std::uint64_t root = c.number(o);
        const std::uint64_t root_rows = c.number(2);
        require(power_of_two(h.width) && power_of_two(h.start) && power_of_two(max_direct) &&
                    h.start >= 64 && max_direct >= h.start &&
                    max_direct <= (std::uint64_t{1} << 30),
                "a fractal heap of unusual blocks");
        h.width_bits = static_cast<unsigned>(bits_of(h.width));
        const unsigned start_bits = static_cast<unsigned>(bits_of(h.start));
        const unsigned direct_bits = static_cast<unsigned>(bits_of(max_direct));
        require(max_bits >= start_bits + h.width_bits && max_bits <= std::min(64u, 8 * s_.l) &&
                    max_bits >= direct_bits,
                "a fractal heap of unusual size");
        h.direct_rows = direct_bits - start_bits + 2;
        const std::uint64_t max_root_rows = max_bits - (start_bits + h.width_bits) + 1;
        require(root_rows <= max_root_rows && start_rows <= max_root_rows,
                "a fractal heap of unusual size");
        h.offset_bytes = static_cast<unsigned>((max_bits + 7) / 8);
        h.length_bytes =
            std::min(static_cast<unsigned>((direct_bits + 7) / 8), encoded_size(h.max_object));
        require(h.max_object >= 1 && h.max_object <= max_direct,
                "a fractal heap of unusual objects");
        require(h.id_length >= 1 + h.offset_bytes + h.length_bytes && h.id_length <= 64,
                "a fractal heap of unusual identifiers");
        h.block_prefix = 5 + o + h.offset_bytes + (h.checksummed ? 4 : 0);
        if (!s_.defined(root)) {
            require(root_rows == 0, "a fractal heap without its root");
        } else if (root_rows == 0) {
            direct_block(h, root, 0, h.start);
        } else {
            indirect_block(h, root, 0, static_cast<unsigned>(root_rows));
        }
        return h;
    }

    void block_start(Cursor& c, const Heap& h, const char* signature, std::uint64_t offset) {
        require(c.signature(signature) && c.byte() == 0, "a bad fractal heap block");
        require(c.number(s_.o) == h.address, "a fractal heap block of another heap");
        require(c.number(h.offset_bytes) == offset, "a fractal heap block out of place");
    }

    void direct_block(Heap& h, std::uint64_t address, std::uint64_t offset, std::uint64_t size) {
        Bytes block = file_.read(address, size);
        require(size > h.block_prefix, "a fractal heap block too small");
        Cursor c(block);
        block_start(c, h, "FHDB", offset);
        if (h.checksummed) {
            // The checksum covers the whole block with its own field taken as zero.
            const std::uint64_t at = c.at();
            const std::uint64_t stored = c.number(4);
            std::memset(block.data() + at, 0, 4);
            require(stored == hdf5_format::lookup3(block.data(), block.size()),
                    "a fractal heap block of the wrong checksum");
        }
        h.blocks[offset] = {address, size};
    }

    void indirect_block(Heap& h, std::uint64_t address, std::uint64_t offset, unsigned rows) {
        const std::uint64_t entries = std::uint64_t{rows} * h.width;
        const Bytes block = file_.read(address, 5 + s_.o + h.offset_bytes + entries * s_.o + 4);
        require_checksum(block, "a fractal heap block of the wrong checksum");
        Cursor c(block);
        block_start(c, h, "FHIB", offset);
        for (unsigned row = 0; row < rows; ++row) {
            for (std::uint64_t col = 0; col < h.width; ++col) {
                const std::uint64_t child = c.number(s_.o);
                if (!s_.defined(child)) continue;
                const std::uint64_t at = offset + h.row_offset(row) + col * h.row_size(row);
                if (row < h.direct_rows) {
                    direct_block(h, child, at, h.row_size(row));
                } else {
                    // A child indirect block spans one row's block: fewer rows than its parent.
                    require(row >= h.width_bits + 1 && row - h.width_bits < rows,
                            "a fractal heap block of unusual size");
                    indirect_block(h, child, at, row - h.width_bits);
                }
            }
        }
    }

    // The bytes of the heap object an identifier names (objects stored in blocks only).
    Bytes heap_object(const Heap& h, Cursor id) {
        const unsigned head = id.byte();
        require(head == 0, "a heap object that is not stored in the heap's blocks");
        const std::uint64_t offset = id.number(h.offset_bytes);
        const std::uint64_t length = id.number(h.length_bytes);
        require(length >= 1 && length <= h.max_object, "a heap object of a bad size");
        auto block = h.blocks.upper_bound(offset);
        require(block != h.blocks.begin(), "a heap object outside the heap");
        --block;
        const auto [address, size] = block->second;
        const std::uint64_t at = offset - block->first;
        require(at >= h.block_prefix && at < size && length <= size - at,
                "a heap object outside the heap");
        return file_.read(address + at, length);
    }

    // ---- version-2 B-trees: every node, records counted and in place

    template <class Visit>
    void btree2(std::uint64_t address, unsigned type, std::uint64_t record_size, Visit&& visit) {
        const std::uint64_t o = s_.o;
        const Bytes header = file_.read(address, 4 + 1 + 1 + 4 + 2 + 2 + 1 + 1 + o + 2 + s_.l + 4);
        require_checksum(header, "a B-tree of the wrong checksum");
        Cursor c(header);
        require(c.signature("BTHD") && c.byte() == 0 && c.byte() == type, "a bad B-tree");
        Tree t;
        t.type = type;
        t.node_size = c.number(4);
        t.record_size = c.number(2);
        const std::uint64_t depth = c.number(2);
        const unsigned split = c.byte();
        const unsigned merge = c.byte();
        const std::uint64_t root = c.number(o);
        const std::uint64_t root_records = c.number(2);
        const std::uint64_t total = c.number(s_.l);
        require(t.record_size == record_size, "a B-tree of the wrong records");
        require(t.node_size >= 64 && t.node_size <= 65536, "a B-tree of unusual nodes");
        require(depth <= 16, "a B-tree too deep");
        require(split >= 1 && split <= 100 && merge >= 1 && merge < split,
                "a B-tree of unusual nodes");
        // Records per node at each depth, and the bytes that count them (as the library works
        // them out from the node size).
        constexpr std::uint64_t PREFIX = 10;  // signature, version, type, checksum
        t.max_records.push_back((t.node_size - PREFIX) / t.record_size);
        require(t.max_records[0] >= 2, "a B-tree of unusual nodes");
        t.total_max.push_back(t.max_records[0]);
        t.total_bytes.push_back(0);
        t.count_bytes = encoded_size(t.max_records[0]);
        for (std::uint64_t d = 1; d <= depth; ++d) {
            const std::uint64_t pointer = o + t.count_bytes + (d > 1 ? t.total_bytes[d - 1] : 0);
            require(t.node_size > PREFIX + pointer, "a B-tree of unusual nodes");
            const std::uint64_t most = (t.node_size - PREFIX - pointer) / (t.record_size + pointer);
            require(most >= 2, "a B-tree of unusual nodes");
            const std::uint64_t below = t.total_max[d - 1];
            require(below <= (~std::uint64_t{0} - most) / (most + 1), "a B-tree too large");
            t.max_records.push_back(most);
            t.total_max.push_back((most + 1) * below + most);
            t.total_bytes.push_back(encoded_size(t.total_max[d]));
        }
        if (total == 0) {
            require(root_records == 0, "a B-tree that miscounts its records");
            return;
        }
        std::set<std::uint64_t> seen;
        const std::uint64_t found =
            btree2_node(t, root, static_cast<unsigned>(depth), root_records, seen, visit);
        require(found == total, "a B-tree that miscounts its records");
    }

    struct Tree {
        unsigned type = 0;
        std::uint64_t node_size = 0;
        std::uint64_t record_size = 0;
        unsigned count_bytes = 0;
        std::vector<std::uint64_t> max_records;
        std::vector<std::uint64_t> total_max;
        std::vector<unsigned> total_bytes;
    };

    template <class Visit>
    std::uint64_t btree2_node(const Tree& t, std::uint64_t address, unsigned depth,
                              std::uint64_t records, std::set<std::uint64_t>& seen, Visit& visit) {
        require(seen.insert(address).second, "a B-tree with a cycle");
        require(records <= t.max_records[depth], "a B-tree node with too many records");
        const Bytes node = file_.read(address, t.node_size);
        Cursor c(node);
        require(c.signature(depth == 0 ? "BTLF" : "BTIN") && c.byte() == 0 && c.byte() == t.type,
                "a bad B-tree node");
        Cursor body = c.take(records * t.record_size);
        // The checksum follows the node's records (and in an inner node its children); the
        // rest of the node is unused.
        const auto require_node_checksum = [&] {
            require_checksum(node.data(), c.at() + 4, "a B-tree node of the wrong checksum");
        };
        if (depth == 0) {
            require_node_checksum();
            for (std::uint64_t i = 0; i < records; ++i) visit(body.take(t.record_size));
            return records;
        }
        struct Child {
            std::uint64_t address, records, total;
        };
        std::vector<Child> children;
        for (std::uint64_t i = 0; i <= records; ++i) {
            Child child;
            child.address = c.number(s_.o);
            child.records = c.number(t.count_bytes);
            child.total = depth > 1 ? c.number(t.total_bytes[depth - 1]) : child.records;
            children.push_back(child);
        }
        require_node_checksum();
        std::uint64_t total = records;
        for (std::uint64_t i = 0; i <= records; ++i) {
            const std::uint64_t found =
                btree2_node(t, children[i].address, depth - 1, children[i].records, seen, visit);
            require(found == children[i].total, "a B-tree that miscounts its records");
            total += found;
            if (i < records) visit(body.take(t.record_size));
        }
        return total;
    }

    // ------------------------------------------------------------------ global heap

    // Every stored variable-length text must name an object of exactly its length in a
    // collection that is whole; the library copies by the one and sizes its buffer by the other.
    void texts(const Bytes& value, std::uint64_t count) {
        const std::uint64_t element = 4 + s_.o + 4;
        require(count <= value.size() / element, "a text value of the wrong size");
        Cursor c(value);
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t length = c.number(4);
            const std::uint64_t collection = c.number(s_.o);
            const std::uint64_t index = c.number(4);
            const auto& objects = global_heap(collection);
            const auto object = objects.find(index);
            require(index != 0 && object != objects.end() && object->second == length,
                    "a text whose heap object does not match it");
        }
    }

    // One global heap collection, whole: its objects by index and size.
    const std::map<std::uint64_t, std::uint64_t>& global_heap(std::uint64_t address) {
        const auto known = collections_.find(address);
        if (known != collections_.end()) return known->second;
        // The library never writes a smaller collection and reads this much first.
        constexpr std::uint64_t SMALLEST = 4096;
        const Bytes head_bytes = file_.read(address, 8 + s_.l);
        Cursor head(head_bytes);
        require(head.signature("GCOL") && head.byte() == 1, "a bad heap collection");
        head.skip(3);
        const std::uint64_t size = head.number(s_.l);
        require(size >= SMALLEST, "a bad heap collection");
        const Bytes chunk = file_.read(address, size);
        const std::uint64_t object_header = 8 + s_.l;  // index, references, reserved, size
        std::map<std::uint64_t, std::uint64_t> objects;
        Cursor c(chunk);
        c.skip(8 + s_.l);
        while (c.left() >= object_header) {
            const std::uint64_t index = c.number(2);
            c.skip(6);
            const std::uint64_t object_size = c.number(s_.l);
            if (index == 0) {
                // The free space: its size counts its own header and must move the walk on.
                require(object_size >= object_header && object_size - object_header <= c.left(),
                        "a heap collection with bad free space");
                c.skip(object_size - object_header);
                continue;
            }
            require(object_size <= c.left() && aligned8(object_size) <= c.left(),
                    "a heap object past its collection");
            c.skip(aligned8(object_size));
            require(objects.emplace(index, object_size).second, "a heap object twice");
        }
        return collections_.emplace(address, std::move(objects)).first->second;
    }

    File& file_;
    Sizes s_;
    std::uint64_t base_ = 0;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> cached_root_table_;
    std::map<std::uint64_t, std::map<std::uint64_t, std::uint64_t>> collections_;
};

}  // namespace

void check_session_file(const std::string& path) {
    File file(path);
    Walk(file).run();
}

}  // namespace files::session_walk
