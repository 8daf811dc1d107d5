// fnv1a.h -- the FNV-1a hash of a run of bytes: 64 bits for the clear record a checked run
// wrote, 32 bits for the end line of the kept runs' index
#pragma once

#include <cstddef>
#include <cstdint>

enum : std::uint64_t {
    kFnv64Start = 14695981039346656037ull,  // the hash of no bytes
    kFnv64Prime = 1099511628211ull,
};
enum : std::uint32_t {
    kFnv32Start = 2166136261u,
    kFnv32Prime = 16777619u,
};

// `hash` (kFnv64Start for the first bytes) with `count` more bytes folded in.
inline std::uint64_t Fnv1a64(std::uint64_t hash, const void* bytes, std::size_t count) {
    const unsigned char* b = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < count; ++i) hash = (hash ^ b[i]) * kFnv64Prime;
    return hash;
}

// The 32-bit hash of `count` bytes.
inline std::uint32_t Fnv1a32(const void* bytes, std::size_t count) {
    const unsigned char* b = static_cast<const unsigned char*>(bytes);
    std::uint32_t hash = kFnv32Start;
    for (std::size_t i = 0; i < count; ++i) hash = (hash ^ b[i]) * kFnv32Prime;
    return hash;
}
