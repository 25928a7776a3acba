/*
 * Computes a SHA-1 digest through OpenSSL's EVP interface and spells it out as hexadecimal text.
 */
#include "PlatformDependent/CommonWebPlugin/GenerateHash.h"

#include <openssl/evp.h>

#include <cstdio>

bool PlatformSHA1(const void* data, size_t size, uint8_t digest[20])
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (context == nullptr)
        return false;
    unsigned int length = 0;
    const bool ok = EVP_DigestInit_ex(context, EVP_sha1(), nullptr) == 1 &&
                    EVP_DigestUpdate(context, data, size) == 1 && EVP_DigestFinal_ex(context, digest, &length) == 1 &&
                    length == 20;
    EVP_MD_CTX_free(context);
    return ok;
}

std::string GenerateHash(const void* data, size_t size)
{
    uint8_t digest[20];
    if (!PlatformSHA1(data, size, digest))
        return std::string();
    char text[41];
    // Each call writes two digits and a terminator that the next call overwrites; the last one, at
    // offset 38, puts its terminator in text[40].
    for (int i = 0; i < 20; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
    return std::string(text, 40);
}
