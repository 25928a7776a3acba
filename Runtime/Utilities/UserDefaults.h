// The user-defaults store: typed values (integers, floats, strings, dictionaries of strings) under string keys, kept in
// memory and written to one file atomically (a temporary file renamed over the old one) when
// synchronised. The standard store lives under the home folder's Library/Preferences.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

class UserDefaults
{
public:
    enum ValueKind
    {
        kNoValue = 0,
        kIntValue = 1,    // a 64-bit integer number
        kFloatValue = 2,  // a single-precision number
        // Numbers carry the platform's type code: "q" from SetInt, "f" from SetFloat, others (such
        // as "c" for booleans) from SetNumber.
        kStringValue = 3, // UTF-8 bytes
        kDictionaryValue = 4, // string values under string keys
    };

    struct Value
    {
        ValueKind kind = kNoValue;
        int64_t intValue = 0;
        float floatValue = 0.0f;
        std::string typeCode;
        std::string stringValue;
        std::map<std::string, std::string> dictionaryValue;
    };

    // Loads the file when it exists; an empty path keeps the store in memory only.
    explicit UserDefaults(const std::string& filePath);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    const std::string& GetFilePath() const { return m_FilePath; }

    void SetInt(const std::string& key, int64_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void SetDictionary(const std::string& key, const std::map<std::string, std::string>& value);
    // An integer-valued number of any type code; "f" and "d" store a float number.
    void SetNumber(const std::string& key, const std::string& typeCode, int64_t value);
    // The stored value, kind kNoValue when there is none.
    Value GetValue(const std::string& key) const;
    bool HasKey(const std::string& key) const;
    void RemoveKey(const std::string& key);

    // Writes the values to the file when they changed since the last write or load. False when
    // the file could not be written (the previous file stays as it was) or the store has no file.
    bool Synchronize();
    // Drops unsaved changes and reads the file again; false (and an empty store) when the file is
    // unreadable.
    bool Reload();

    // Called after the temporary file is complete and before it replaces the old one; returning
    // false abandons the write there, as a crash at that point would.
    void SetBeforeReplaceHook(std::function<bool(const std::string& temporaryPath)> hook);

    // The store of the home folder; it follows changes of the home folder (unsaved values of the
    // previous store are written first).
    static UserDefaults& GetStandard();
    static std::string GetStandardFilePath();

private:
    std::string Serialize() const;
    bool Parse(const std::string& text, std::map<std::string, Value>& values, std::string& error) const;
    bool WriteFileAtomically(const std::string& contents);

    std::string m_FilePath;
    mutable std::mutex m_Lock;
    std::map<std::string, Value> m_Values;
    bool m_Dirty = false;
    std::function<bool(const std::string&)> m_BeforeReplaceHook;
};
