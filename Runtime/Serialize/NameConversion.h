// Name conversions: which earlier field names stored data of a type may carry for a current field.
#pragma once

#include <cstring>
#include <map>
#include <set>
#include <utility>

struct smaller_cstring
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct smaller_cstring_pair
{
    bool operator()(const std::pair<const char*, const char*>& a, const std::pair<const char*, const char*>& b) const
    {
        const int type = std::strcmp(a.first, b.first);
        if (type != 0)
            return type < 0;
        return std::strcmp(a.second, b.second) < 0;
    }
};

class AllowNameConversions
{
public:
    typedef std::set<const char*, smaller_cstring> OldNames;
    typedef std::map<std::pair<const char*, const char*>, OldNames, smaller_cstring_pair> Map;

    // When `ownsStrings` is set, registered old names are copied and released with the registry.
    explicit AllowNameConversions(bool ownsStrings) : m_OwnsStrings(ownsStrings) {}
    ~AllowNameConversions();
    AllowNameConversions(const AllowNameConversions&) = delete;
    AllowNameConversions& operator=(const AllowNameConversions&) = delete;

    void Register(const char* typeName, const char* oldName, const char* newName);
    // The earlier names of (type, current name), or null when none are registered.
    const OldNames* Find(const char* typeName, const char* newName) const;

private:
    Map m_Map;
    bool m_OwnsStrings;
};

void InitializeGlobalNameConversion();
void CleanupGlobalNameConversion();
// The global registry; null outside runtime initialization and cleanup.
AllowNameConversions* GetGlobalNameConversions();
// Stored data of `typeName` may carry the field now named `newName` under `oldName`.
void RegisterAllowNameConversion(const char* typeName, const char* oldName, const char* newName);
