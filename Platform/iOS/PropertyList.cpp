// Property-list values read from JSON.
#include "Platform/iOS/PropertyList.h"

#include <nlohmann/json.hpp>

namespace ios
{
namespace
{
// Payloads are small; nesting deeper than this is not a notification.
const int kMaxPlistDepth = 64;

// Fills `out` in place, recursing into arrays and objects. On false `out` may hold part of the
// tree, so the caller must discard it.
bool FromJSON(const nlohmann::json& json, PlistValue& out, int depth)
{
    // The root is depth 0 and 64 is still accepted: a number inside 64 nested arrays passes,
    // inside 65 it fails the whole conversion. The limit also bounds the recursion on the stack.
    if (depth > kMaxPlistDepth)
        return false;
    out = PlistValue();
    switch (json.type())
    {
    case nlohmann::json::value_t::null: out.type = PlistValue::kNull; return true;
    case nlohmann::json::value_t::boolean: out.type = PlistValue::kBool; out.boolean = json.get<bool>(); return true;
    case nlohmann::json::value_t::number_integer: out.type = PlistValue::kInteger; out.integer = json.get<int64_t>(); return true;
    // The parser stores non-negative whole numbers as unsigned, so an ordinary badge of 3 comes
    // through here and not through number_integer.
    case nlohmann::json::value_t::number_unsigned:
        out.type = PlistValue::kInteger;
        out.integer = static_cast<int64_t>(json.get<uint64_t>());
        return true;
    case nlohmann::json::value_t::number_float: out.type = PlistValue::kReal; out.real = json.get<double>(); return true;
    case nlohmann::json::value_t::string: out.type = PlistValue::kString; out.string = json.get<std::string>(); return true;
    case nlohmann::json::value_t::array:
        out.type = PlistValue::kArray;
        for (const nlohmann::json& item : json)
        {
            // The element is added first and then filled through its reference, which holds
            // because the recursion grows just that element's own containers.
            out.array.emplace_back();
            if (!FromJSON(item, out.array.back(), depth + 1))
                return false;
        }
        return true;
    case nlohmann::json::value_t::object:
        out.type = PlistValue::kDictionary;
        for (auto it = json.begin(); it != json.end(); ++it)
            if (!FromJSON(it.value(), out.dictionary[it.key()], depth + 1))
                return false;
        return true;
    default: return false;
    }
}
} // namespace

// The result points into this value's map, so it must not outlive the value or the entry.
const PlistValue* PlistValue::Find(const std::string& key) const
{
    if (type != kDictionary)
        return nullptr;
    const auto it = dictionary.find(key);
    return it == dictionary.end() ? nullptr : &it->second;
}

// Reals are truncated toward zero: 2.9 gives 2 and -2.9 gives -2. NaN fails both range comparisons
// and gives 0, which keeps the cast defined. Strings are not parsed, so "5" gives 0.
int64_t PlistValue::AsInteger() const
{
    switch (type)
    {
    case kBool: return boolean ? 1 : 0;
    case kInteger: return integer;
    // Outside the integer range the value is not a count anyone meant.
    case kReal: return real >= -9.2e18 && real <= 9.2e18 ? static_cast<int64_t>(real) : 0;
    default: return 0;
    }
}

bool PlistFromJSON(const std::string& text, PlistValue* out, std::string* error)
{
    // The last argument turns exceptions off; bad text comes back as a discarded value instead.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded())
    {
        if (error)
            *error = "not JSON";
        return false;
    }
    // Built in a local so that a conversion failing midway leaves the caller's value as it was.
    PlistValue value;
    if (!FromJSON(json, value, 0))
    {
        if (error)
            *error = "nested too deeply";
        return false;
    }
    *out = std::move(value);
    return true;
}
} // namespace ios
