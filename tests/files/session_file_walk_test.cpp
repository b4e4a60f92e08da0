// Session files in the layouts other writers make (the earliest and the latest HDF5 format,
// dense links beyond eight files, a user block) load; damaged metadata in them is refused by
// our own walk, before the HDF5 library decodes it, with the reason the walk gives.

#include "files/session_file_walk.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "files/foreign_session_writer.hpp"
#include "files/session_file_checksum.hpp"
#include "session_file_fixtures.hpp"

namespace session_file_test {
namespace {

using test_support::ForeignLayout;
using test_support::mono_session;
using test_support::write_foreign_session;

const ForeignLayout EARLIEST{H5F_LIBVER_EARLIEST, H5F_LIBVER_LATEST, 0};
const ForeignLayout LATEST{H5F_LIBVER_LATEST, H5F_LIBVER_LATEST, 0};

// The walk's reason for refusing the file at `path`; "" when it accepts it.
std::string walk_refusal(const std::string& path) {
    try {
        files::session_walk::check_session_file(path);
    } catch (const files::hdf5::Error& e) {
        return e.what();
    }
    return "";
}

std::uint64_t le(const std::string& b, std::size_t at, unsigned n) {
    std::uint64_t v = 0;
    for (unsigned i = n; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}
void put_le(std::string& b, std::size_t at, unsigned n, std::uint64_t v) {
    for (unsigned i = 0; i < n; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Where `signature` first stands in the file's bytes.
std::size_t find(const std::string& bytes, const char* signature) {
    const std::size_t at = bytes.find(signature);
    EXPECT_NE(at, std::string::npos) << signature;
    return at == std::string::npos ? 0 : at;
}

// Puts back the checksum of the `size` bytes at `at` (the last four of them).
void rechecksum(std::string& b, std::size_t at, std::size_t size) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    put_le(b, at + size - 4, 4, files::hdf5_format::lookup3(p, size - 4));
}

// A version-2 B-tree header: signature to checksum, with addresses and lengths of 8 bytes.
constexpr std::size_t BTREE_HEADER = 4 + 1 + 1 + 4 + 2 + 2 + 1 + 1 + 8 + 2 + 8 + 4;
constexpr std::size_t BTREE_TOTAL_AT = 4 + 1 + 1 + 4 + 2 + 2 + 1 + 1 + 8 + 2;
constexpr std::size_t HEAP_HEADER = 4 + 1 + 2 + 2 + 1 + 4 + 12 * 8 + 3 * 8 + 2 + 2 + 2 + 2 + 4;

// In a version-1 object header, the first continuation (or null message of at least 16
// bytes) made a continuation that leads back to the header's own first chunk.
void continuation_to_itself(std::string& b, std::size_t header) {
    const std::size_t chunk = header + 16;
    const std::size_t end = chunk + le(b, header + 8, 4);
    for (std::size_t at = chunk; at + 8 <= end;) {
        const std::uint64_t type = le(b, at, 2);
        const std::uint64_t size = le(b, at + 2, 2);
        if ((type == 0 || type == 0x10) && size >= 16) {
            put_le(b, at, 2, 0x10);
            put_le(b, at + 8, 8, chunk);
            put_le(b, at + 16, 8, end - chunk);
            return;
        }
        at += 8 + size;
    }
    ADD_FAILURE() << "no message to turn into a continuation";
}

struct Damage {
    const char* what;
    ForeignLayout layout;
    std::function<void(std::string&)> edit;
    std::string reason;
};

class Walk : public TempFolder {};

TEST_F(Walk, SessionsInOtherWritersLayoutsLoad) {
    const files::Session twelve = mono_session(12);
    const struct {
        const char* what;
        ForeignLayout layout;
    } rows[] = {
        {"earliest format: symbol tables over several symbol nodes", EARLIEST},
        {"latest format: dense links in a fractal heap", LATEST},
        {"earliest format behind a user block", {H5F_LIBVER_EARLIEST, H5F_LIBVER_LATEST, 512}},
        {"latest format behind a user block", {H5F_LIBVER_LATEST, H5F_LIBVER_LATEST, 4096}},
    };
    for (const auto& row : rows) {
        const std::string path = file("foreign.orv");
        write_foreign_session(path, twelve, row.layout);
        EXPECT_EQ(walk_refusal(path), "") << row.what;
        const files::Session loaded = files::load_session(path);
        ASSERT_EQ(loaded.files.size(), 12u) << row.what;
        for (std::size_t k = 0; k < 12; ++k) {
            EXPECT_EQ(loaded.files[k].name, twelve.files[k].name) << row.what;
            EXPECT_TRUE(loaded.files[k].x.floats().isApprox(twelve.files[k].x.floats()))
                << row.what;
        }
        EXPECT_EQ(loaded.channels, twelve.channels) << row.what;
    }
}

TEST_F(Walk, OurOwnSessionOfTwelveFilesKeepsItsDenseLinksReadable) {
    const std::string path = file("ours.orv");
    files::save_session(path, mono_session(12));
    const std::string bytes = read_bytes(path);
    EXPECT_NE(bytes.find("FRHP"), std::string::npos) << "no dense link storage to walk";
    EXPECT_EQ(walk_refusal(path), "");
    EXPECT_EQ(files::load_session(path).files.size(), 12u);
}

TEST_F(Walk, DamagedMetadataIsRefusedBeforeTheLibrarySeesIt) {
    const std::vector<Damage> damages = {
        {"a superblock version that does not exist", EARLIEST, [](std::string& b) { b[8] = 4; },
         "a superblock of unknown version"},
        {"the root group's header past the end of the file", EARLIEST,
         [](std::string& b) { put_le(b, 64, 8, b.size() + 100); },
         "a structure past the end of the file"},
        {"a header whose continuation leads back into itself", EARLIEST,
         [](std::string& b) { continuation_to_itself(b, le(b, 64, 8)); },
         "an object header that does not end"},
        {"a group B-tree node without its signature", EARLIEST,
         [](std::string& b) { b[find(b, "TREE") + 2] = 'X'; }, "a bad group B-tree node"},
        {"a symbol node that claims more links than it holds", EARLIEST,
         [](std::string& b) { put_le(b, find(b, "SNOD") + 6, 2, 0xFFFF); },
         "a symbol node with too many entries"},
        {"a local heap too small for the names it holds", EARLIEST,
         [](std::string& b) { put_le(b, find(b, "HEAP") + 8, 8, 1); },
         "a bad free list in a local heap"},
        {"a base address other than the superblock's place", EARLIEST,
         [](std::string& b) { put_le(b, 24, 8, 2); }, "a base address other than the superblock's"},
        {"an object header with a flipped byte", LATEST,
         [](std::string& b) { b[find(b, "OHDR") + 8] ^= 0x40; },
         "an object header of the wrong checksum"},
        {"a link B-tree that counts one record too many, checksum made good", LATEST,
         [](std::string& b) {
             const std::size_t at = find(b, "BTHD");
             put_le(b, at + BTREE_TOTAL_AT, 8, le(b, at + BTREE_TOTAL_AT, 8) + 1);
             rechecksum(b, at, BTREE_HEADER);
         },
         "a B-tree that miscounts its records"},
        {"a link heap whose identifiers are longer than the library reads, checksum made good",
         LATEST,
         [](std::string& b) {
             const std::size_t at = find(b, "FRHP");
             put_le(b, at + 5, 2, 8);
             rechecksum(b, at, HEAP_HEADER);
         },
         "a link heap of unusual identifiers"},
        {"a heap collection without its signature", LATEST,
         [](std::string& b) { b[find(b, "GCOL") + 1] = 'X'; }, "a bad heap collection"},
    };
    for (const Damage& d : damages) {
        const std::string path = file("damaged.orv");
        write_foreign_session(path, mono_session(12), d.layout);
        std::string bytes = read_bytes(path);
        d.edit(bytes);
        write_bytes(path, bytes);
        EXPECT_EQ(walk_refusal(path), d.reason) << d.what;
        EXPECT_EQ(user_error_of([&] { (void)files::load_session(path); }), UNREADABLE) << d.what;
    }
}

TEST_F(Walk, StructuresOutsideTheAcceptedSetAreRefused) {
    const std::string path = file("outside.orv");
    // Nine attributes on a file dataset: the library moves them out of the header into a
    // heap of their own, which no session needs.
    files::save_session(path, make_session("spectral"));
    {
        H5Edit edit(path);
        for (int k = 0; k < 5; ++k)
            edit.int_attribute("files/0000", ("extra" + std::to_string(k)).c_str(), k);
    }
    EXPECT_EQ(walk_refusal(path), "attributes kept outside the object header");
    EXPECT_EQ(user_error_of([&] { (void)files::load_session(path); }), UNREADABLE);

    // A session moved behind bytes its superblock does not count (no user block it declared).
    files::save_session(path, make_session("spectral"));
    write_bytes(path, std::string(512, '\0') + read_bytes(path));
    EXPECT_EQ(walk_refusal(path), "a base address other than the superblock's");
}

}  // namespace
}  // namespace session_file_test
