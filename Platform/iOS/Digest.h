// The platform's message digest: MD5 over a byte range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ios
{
// Writes the 16-byte MD5 of the data to `out`; false only when the digest could not be computed.
bool ComputeMD5(const void* data, size_t length, uint8_t out[16]);
// The MD5 as 32 lowercase hexadecimal digits; empty on failure.
std::string MD5Hex(const void* data, size_t length);
} // namespace ios
