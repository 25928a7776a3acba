// Shared by the game's save tests: the script runtime started as the player starts it, files read
// whole, and a builder of save-file records for hand-made (often broken) inputs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Platform/Zentrix/BinaryFormatter.h"

inline std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class SaveRuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override { VeltoStartScripting(); }
};

// Records of the binary remoting format, little-endian, appended in call order.
class Records
{
public:
    Records& U8(uint8_t v)
    {
        m_Bytes.push_back(v);
        return *this;
    }
    Records& I32(int32_t v)
    {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        m_Bytes.insert(m_Bytes.end(), b, b + 4);
        return *this;
    }
    Records& F32(float v)
    {
        int32_t bits;
        std::memcpy(&bits, &v, 4);
        return I32(bits);
    }
    Records& Text(const std::string& s)
    {
        for (uint32_t n = static_cast<uint32_t>(s.size());; n >>= 7)
        {
            if (n < 0x80)
            {
                U8(static_cast<uint8_t>(n));
                break;
            }
            U8(static_cast<uint8_t>(n | 0x80));
        }
        m_Bytes.insert(m_Bytes.end(), s.begin(), s.end());
        return *this;
    }
    Records& Header(int32_t root = 1) { return U8(0x00).I32(root).I32(-1).I32(1).I32(0); }
    // The game's table record: Keys and Values as references to the given ids.
    Records& Table(int32_t id = 1, int32_t keys = 2, int32_t values = 3, const char* name = "System.Collections.Hashtable")
    {
        U8(0x04).I32(id).Text(name).I32(4).Text("LoadFactor").Text("Version").Text("Keys").Text("Values");
        U8(0).U8(0).U8(5).U8(5).U8(11).U8(8);
        return F32(0.75f).I32(1).Ref(keys).Ref(values);
    }
    Records& ObjectArray(int32_t id, int32_t length) { return U8(0x10).I32(id).I32(length); }
    Records& StringArray(int32_t id, int32_t length) { return U8(0x11).I32(id).I32(length); }
    Records& String(int32_t id, const std::string& s) { return U8(0x06).I32(id).Text(s); }
    Records& Ref(int32_t id) { return U8(0x09).I32(id); }
    Records& Null() { return U8(0x0A); }
    Records& Int(int32_t v) { return U8(0x08).U8(8).I32(v); }
    Records& End() { return U8(0x0B); }
    // A whole file of one entry "k" = `value` (records given by the caller).
    template <class F> static std::vector<uint8_t> OneEntry(F value)
    {
        Records r;
        r.Header().Table().ObjectArray(2, 1).String(4, "k").ObjectArray(3, 1);
        value(r);
        return r.End().Bytes();
    }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};
