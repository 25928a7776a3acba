// The MurmurHash2 family: the incremental 32-bit variant 2A and the 64-bit variant 64A.
#pragma once

#include <cstddef>
#include <cstdint>

uint32_t MurmurHash2A(const void* data, size_t length, uint32_t seed);
uint64_t MurmurHash64A(const void* data, size_t length, uint64_t seed);
