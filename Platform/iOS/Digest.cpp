// MD5 through OpenSSL's EVP interface (the one-shot MD5() call is deprecated there).
#include "Platform/iOS/Digest.h"

#include <openssl/evp.h>

#include <cstdio>

namespace ios
{
bool ComputeMD5(const void* data, size_t length, uint8_t out[16])
{
    unsigned int size = 0;
    if (!EVP_Digest(data, length, out, &size, EVP_md5(), nullptr) || size != 16)
        return false;
    return true;
}

std::string MD5Hex(const void* data, size_t length)
{
    uint8_t digest[16];
    if (!ComputeMD5(data, length, digest))
        return std::string();
    char text[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + i * 2, 3, "%02x", digest[i]);
    return std::string(text, 32);
}
} // namespace ios
