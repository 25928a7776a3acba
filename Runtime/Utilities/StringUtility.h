// The engine's small string toolbox: ASCII-only case folding, number and hex conversions,
// formatting, concatenation and the numeric form of version texts. Pure functions.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

// Format (printf-style into a string) is declared with the logging call in LogAssert.h.

bool BeginsWith(const char* text, const char* prefix);
// 0 when equal after folding 'A'-'Z' to 'a'-'z'; else the difference of the first differing bytes.
int StrICmp(const char* a, const char* b);
int StrCmp(const char* a, const char* b);
inline char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }
inline std::string ToLowerASCII(std::string text)
{
    for (char& c : text)
        c = ToLower(c);
    return text;
}

int StringToInt(const char* text);
std::string IntToString(int value);
// Sign, digits and a fraction; no exponent. `used` (may be null) receives the characters consumed.
float SimpleStringToFloat(const char* text, int* used = nullptr);

int VFormatBuffer(char* buffer, int size, const char* format, va_list args);
// Formatted through a 10240-byte buffer: output past 10239 characters is cut.
std::string VFormat(const char* format, va_list args);

// `count` bytes from 2·count hex characters, high nibble first.
void HexStringToBytes(const char* text, size_t count, void* bytes);
// 2·count lowercase hex characters; the buffer form writes no terminating zero.
void BytesToHexString(const void* bytes, size_t count, char* text);
std::string BytesToHexString(const void* bytes, size_t count);

std::string Append(const std::string& a, const std::string& b);

// A version text such as "4.6.1f1" as a 32-bit value: a larger value is a later version.
uint32_t GetNumericVersion(const char* text);
