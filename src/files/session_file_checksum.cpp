/*
 * Hashes bytes in blocks of twelve: lookup3 adds each block to three 32-bit words, mix stirs them
 * between blocks, and final_mix runs once after the last block.
 */
#include "files/session_file_checksum.hpp"

namespace files::hdf5_format {

namespace {

constexpr std::uint32_t rotate(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

void mix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) {
    a -= c; a ^= rotate(c, 4);  c += b;
    b -= a; b ^= rotate(a, 6);  a += c;
    c -= b; c ^= rotate(b, 8);  b += a;
    a -= c; a ^= rotate(c, 16); c += b;
    b -= a; b ^= rotate(a, 19); a += c;
    c -= b; c ^= rotate(b, 4);  b += a;
}

void final_mix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) {
    c ^= b; c -= rotate(b, 14);
    a ^= c; a -= rotate(c, 11);
    b ^= a; b -= rotate(a, 25);
    c ^= b; c -= rotate(b, 16);
    a ^= c; a -= rotate(c, 4);
    b ^= a; b -= rotate(a, 14);
    c ^= b; c -= rotate(b, 24);
}

// Up to four bytes from `p`, the first the lowest.
std::uint32_t word(const unsigned char* p, std::size_t n) {
    std::uint32_t w = 0;
    // Runs from the highest byte down, so the host's byte order does not matter: bytes 01 02 give
    // 0x0201.
    for (std::size_t i = n; i-- > 0;) w = (w << 8) | p[i];
    return w;
}

}  // namespace

std::uint32_t lookup3(const unsigned char* bytes, std::size_t length) {
    std::uint32_t a = 0xdeadbeefu + static_cast<std::uint32_t>(length);
    std::uint32_t b = a;
    std::uint32_t c = a;
    // Strictly greater, so a full last block is left for final_mix: 24 bytes pass mix once.
    while (length > 12) {
        a += word(bytes, 4);
        b += word(bytes + 4, 4);
        c += word(bytes + 8, 4);
        mix(a, b, c);
        bytes += 12;
        length -= 12;
    }
    // True only for empty input, since the loop leaves at least one byte; returns 0xdeadbeef.
    if (length == 0) return c;
    // The last one to twelve bytes, the missing ones taken as zero.
    a += word(bytes, length < 4 ? length : 4);
    // With 6 bytes left, b takes two and c none.
    if (length > 4) b += word(bytes + 4, length < 8 ? length - 4 : 4);
    if (length > 8) c += word(bytes + 8, length - 8);
    final_mix(a, b, c);
    return c;
}

}  // namespace files::hdf5_format
