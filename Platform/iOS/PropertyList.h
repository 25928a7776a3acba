// Property-list values as the platform hands them over (dictionaries, arrays, strings, numbers,
// booleans, data), and their reading from JSON text, which is how notification payloads arrive here.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ios
{
struct PlistValue
{
    enum Type
    {
        kNull,
        kBool,
        kInteger,
        kReal,
        kString,
        kArray,
        kDictionary,
    };
    Type type = kNull;
    bool boolean = false;
    int64_t integer = 0;
    double real = 0.0;
    std::string string;
    std::vector<PlistValue> array;
    std::map<std::string, PlistValue> dictionary;

    bool IsDictionary() const { return type == kDictionary; }
    // The entry of a dictionary, null when absent or this is no dictionary.
    const PlistValue* Find(const std::string& key) const;
    bool IsNumber() const { return type == kInteger || type == kReal || type == kBool; }
    int64_t AsInteger() const;
};

// False with `error` set (and `out` untouched) when the text is not JSON.
bool PlistFromJSON(const std::string& text, PlistValue* out, std::string* error);
} // namespace ios
