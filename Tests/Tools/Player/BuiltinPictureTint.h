// The tint the data builder gives a built-in picture, from its file name (each picture is that tint framed
// by one dark texel), for the scene tests that draw the pictures they expect.
#pragma once

#include <cstdint>
#include <string>

inline void BuiltinPictureTint(const char* file, uint8_t out[4])
{
    uint32_t hash = 2166136261u;
    for (char c : std::string(file))
        hash = (hash ^ uint8_t(c)) * 16777619u;
    out[0] = uint8_t(128 + (hash & 0x3F));
    out[1] = uint8_t(128 + ((hash >> 6) & 0x3F));
    out[2] = uint8_t(128 + ((hash >> 12) & 0x3F));
    out[3] = 255;
}
