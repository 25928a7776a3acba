// The application bundle's Info.plist: a dictionary of typed values the shell reads (status bar,
// orientations, launch screen, activity indicator), read and written with libplist (XML or binary).
// A damaged file is logged and read as empty; a missing one is simply empty.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ios
{
struct InfoValue
{
    enum Type
    {
        kBool,
        kInteger,
        kString,
        kStringArray,
    };
    Type type = kString;
    bool boolean = false;
    int64_t integer = 0;
    std::string string;
    std::vector<std::string> strings;
};

class InfoDictionary
{
public:
    // Replaces the contents with the plist text; false with `error` set (and the dictionary empty) when
    // it is not a plist whose root is a dictionary. Values of other types are left out.
    bool Parse(const std::string& bytes, std::string* error);
    // Reads a file; a missing file gives an empty dictionary and true, a damaged one is logged to
    // standard error and gives an empty dictionary and false.
    bool Load(const std::string& path);
    // XML plist text of the dictionary.
    std::string ToXML() const;
    bool Save(const std::string& path, std::string* error) const;

    bool Has(const std::string& key) const { return m_Values.count(key) != 0; }
    bool GetBool(const std::string& key, bool fallback) const;
    int64_t GetInteger(const std::string& key, int64_t fallback) const;
    // Empty when absent or not a string.
    std::string GetString(const std::string& key) const;
    std::vector<std::string> GetStringArray(const std::string& key) const;

    void SetBool(const std::string& key, bool value);
    void SetInteger(const std::string& key, int64_t value);
    void SetString(const std::string& key, const std::string& value);
    void SetStringArray(const std::string& key, const std::vector<std::string>& value);
    void Clear() { m_Values.clear(); }
    size_t Size() const { return m_Values.size(); }

private:
    const InfoValue* Find(const std::string& key, InfoValue::Type type) const;
    std::map<std::string, InfoValue> m_Values;
};

// The main bundle's dictionary (main thread), loaded by the shell at launch.
InfoDictionary& GetMainBundleInfo();
// Loads "<bundle>/Info.plist" into the main bundle's dictionary; false when it was damaged.
bool LoadMainBundleInfo(const std::string& bundlePath);
} // namespace ios
