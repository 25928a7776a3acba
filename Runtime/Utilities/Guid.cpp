// 128-bit GUIDs and their text form.
#include "Runtime/Utilities/Guid.h"

#include <cstring>
#include <uuid/uuid.h>

namespace
{
const char kHexDigits[] = "0123456789abcdef";

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

void VeltoGUID::Init()
{
    uuid_t uuid;
    uuid_generate_random(uuid);
    static_assert(sizeof(uuid_t) == sizeof(data), "a UUID fills the four words");
    // Bytes in memory order: word 0 is bytes 0..3, read little-endian on this platform.
    for (int word = 0; word < 4; ++word)
    {
        const unsigned char* bytes = uuid + word * 4;
        data[word] = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                     static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    }
}

void GUIDToString(const VeltoGUID& guid, char* outText)
{
    for (int word = 0; word < 4; ++word)
        for (int nibble = 0; nibble < 8; ++nibble)
            outText[word * 8 + nibble] = kHexDigits[(guid.data[word] >> (nibble * 4)) & 0xF];
}

std::string GUIDToString(const VeltoGUID& guid)
{
    std::string text(kGUIDStringLength, '0');
    GUIDToString(guid, text.data());
    return text;
}

bool StringToGUID(const std::string& text, VeltoGUID* outGuid)
{
    outGuid->Clear();
    if (text.size() != static_cast<size_t>(kGUIDStringLength))
        return false;
    VeltoGUID guid;
    for (int i = 0; i < kGUIDStringLength; ++i)
    {
        const int value = HexValue(text[i]);
        if (value < 0)
            return false;
        guid.data[i / 8] |= static_cast<uint32_t>(value) << ((i % 8) * 4);
    }
    *outGuid = guid;
    return true;
}
