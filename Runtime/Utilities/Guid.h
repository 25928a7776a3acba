// 128-bit GUIDs from the platform's UUID generator and their 32-character text form, in which
// every 32-bit word is written lowest nibble first.
#pragma once

#include <cstdint>
#include <string>

struct VeltoGUID
{
    uint32_t data[4] = {0, 0, 0, 0};

    VeltoGUID() = default;
    VeltoGUID(uint32_t a, uint32_t b, uint32_t c, uint32_t d) : data{a, b, c, d} {}

    // A new random GUID; the 16 UUID bytes are the words' bytes in memory order.
    void Init();
    void Clear() { data[0] = data[1] = data[2] = data[3] = 0; }
    bool IsValid() const { return (data[0] | data[1] | data[2] | data[3]) != 0; }

    friend bool operator==(const VeltoGUID& a, const VeltoGUID& b)
    {
        return a.data[0] == b.data[0] && a.data[1] == b.data[1] && a.data[2] == b.data[2] && a.data[3] == b.data[3];
    }
    friend bool operator!=(const VeltoGUID& a, const VeltoGUID& b) { return !(a == b); }
    friend bool operator<(const VeltoGUID& a, const VeltoGUID& b)
    {
        for (int i = 0; i < 4; ++i)
            if (a.data[i] != b.data[i])
                return a.data[i] < b.data[i];
        return false;
    }
};

const int kGUIDStringLength = 32;

// Writes exactly 32 lowercase hex characters, no terminating NUL.
void GUIDToString(const VeltoGUID& guid, char* outText);
std::string GUIDToString(const VeltoGUID& guid);
// The GUID of a 32-character text form; false (and a cleared GUID) for any other text.
bool StringToGUID(const std::string& text, VeltoGUID* outGuid);
