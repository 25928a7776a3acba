// SHA-1 digests as lower-case hex text: the names of download-cache entry folders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The platform's SHA-1 (init, update, final) over one byte range; false when the platform cannot make it.
bool PlatformSHA1(const void* data, size_t size, uint8_t digest[20]);

// 40 lower-case hexadecimal characters, two per digest byte in order; empty when no digest could be made.
std::string GenerateHash(const void* data, size_t size);
