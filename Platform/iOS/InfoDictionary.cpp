// Info.plist through libplist: the parsed tree is copied into typed values and freed at once.
#include "Platform/iOS/InfoDictionary.h"

#include <plist/plist.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

namespace ios
{
namespace
{
// Bigger than any Info.plist; a file this size is not one.
const size_t kMaxInfoBytes = 16u << 20;

// Lets a unique_ptr own a parsed tree. Freeing the root frees the nodes beneath it, so child nodes
// met while reading are borrowed and must not be freed or kept.
struct PlistFree
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// libplist hands back an allocated copy of the text, which is freed here once it is in the
// std::string. The pointer starts as null, so a node that yields no text gives an empty string.
std::string StringOf(plist_t node)
{
    char* text = nullptr;
    plist_get_string_val(node, &text);
    std::string value = text != nullptr ? text : "";
    std::free(text);
    return value;
}

// Sets the type tag together with the one member that belongs to it; the others keep their
// defaults. On false nothing has been written, and Parse drops the entry.
bool ReadValue(plist_t node, InfoValue* value)
{
    switch (plist_get_node_type(node))
    {
    case PLIST_BOOLEAN:
    {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        value->type = InfoValue::kBool;
        value->boolean = flag != 0;
        return true;
    }
    case PLIST_UINT:
    {
        uint64_t number = 0;
        plist_get_uint_val(node, &number);
        value->type = InfoValue::kInteger;
        // Negative integers come back as their two's complement.
        value->integer = static_cast<int64_t>(number);
        return true;
    }
    case PLIST_STRING:
        value->type = InfoValue::kString;
        value->string = StringOf(node);
        return true;
    case PLIST_ARRAY:
        value->type = InfoValue::kStringArray;
        // Items that are not strings are skipped, so positions can shift: an array of "a", 5, "b"
        // is read as "a", "b". An array without strings is still a present, empty kStringArray.
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
        {
            plist_t item = plist_array_get_item(node, i);
            if (plist_get_node_type(item) == PLIST_STRING)
                value->strings.push_back(StringOf(item));
        }
        return true;
    default:
        return false;
    }
}
} // namespace

bool InfoDictionary::Parse(const std::string& bytes, std::string* error)
{
    // Cleared before the first check, so a failed parse never leaves the previous contents behind.
    m_Values.clear();
    // Besides refusing absurd input, the limit keeps the size within 32 bits, which the cast for
    // plist_from_memory below relies on.
    if (bytes.size() > kMaxInfoBytes)
    {
        *error = "larger than 16 MiB";
        return false;
    }
    plist_t raw = nullptr;
    // Empty input skips the parser, leaves the pointer null and is reported as not being a
    // property list.
    if (!bytes.empty())
        plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &raw);
    // Ownership is taken before the root is examined, so the returns below free the tree.
    PlistPtr root(raw);
    if (root == nullptr)
    {
        *error = "not a property list";
        return false;
    }
    if (plist_get_node_type(root.get()) != PLIST_DICT)
    {
        *error = "the root is not a dictionary";
        return false;
    }
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(root.get(), &iter);
    for (;;)
    {
        char* key = nullptr;
        plist_t node = nullptr;
        // The key is an allocated copy that each pass must free, while the node still belongs to
        // the tree.
        plist_dict_next_item(root.get(), iter, &key, &node);
        // A null node marks the end of the dictionary; it is the loop's only way out.
        if (node == nullptr)
        {
            std::free(key);
            break;
        }
        InfoValue value;
        // Values that ReadValue refuses, such as nested dictionaries, vanish here, so a Parse
        // followed by Save writes back only the supported types.
        if (key != nullptr && ReadValue(node, &value))
            m_Values[key] = std::move(value);
        std::free(key);
    }
    // The iterator is a separate allocation that the root's deleter does not cover.
    std::free(iter);
    return true;
}

bool InfoDictionary::Load(const std::string& path)
{
    m_Values.clear();
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened counts as missing, which is no error. One that opens but is
    // empty goes on to Parse and is reported as damaged.
    if (!file)
        return true;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    std::string error;
    if (Parse(bytes.str(), &error))
        return true;
    std::fprintf(stderr, "The bundle's information file '%s' is damaged (%s); it is read as empty.\n", path.c_str(),
                 error.c_str());
    return false;
}

// Builds a temporary libplist tree from the map and prints it. Keys are added in the map's sorted
// order, whatever order they were set in.
std::string InfoDictionary::ToXML() const
{
    PlistPtr root(plist_new_dict());
    for (const auto& [key, value] : m_Values)
    {
        plist_t node = nullptr;
        switch (value.type)
        {
        case InfoValue::kBool: node = plist_new_bool(value.boolean ? 1 : 0); break;
        case InfoValue::kInteger: node = plist_new_uint(static_cast<uint64_t>(value.integer)); break;
        case InfoValue::kString: node = plist_new_string(value.string.c_str()); break;
        case InfoValue::kStringArray:
            node = plist_new_array();
            // Appending gives the new string node to the array, just as plist_dict_set_item below
            // gives the finished node to the root; freeing the root at the end is therefore
            // enough.
            for (const std::string& item : value.strings)
                plist_array_append_item(node, plist_new_string(item.c_str()));
            break;
        }
        plist_dict_set_item(root.get(), key.c_str(), node);
    }
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    std::string text = xml != nullptr ? std::string(xml, length) : std::string();
    plist_to_xml_free(xml);
    return text;
}

bool InfoDictionary::Save(const std::string& path, std::string* error) const
{
    const std::string text = ToXML();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // The explicit flush makes a write error that was still hidden by buffering show up here, not
    // unnoticed in the destructor.
    if (!file || !file.write(text.data(), std::streamsize(text.size())) || !file.flush())
    {
        *error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

// A value of another type is treated as absent: an entry stored as the integer 1 makes GetBool
// return its fallback, with no conversion. The pointer refers into the map and is good only until
// that entry is changed or removed.
const InfoValue* InfoDictionary::Find(const std::string& key, InfoValue::Type type) const
{
    const auto found = m_Values.find(key);
    return found != m_Values.end() && found->second.type == type ? &found->second : nullptr;
}

bool InfoDictionary::GetBool(const std::string& key, bool fallback) const
{
    const InfoValue* value = Find(key, InfoValue::kBool);
    return value != nullptr ? value->boolean : fallback;
}

int64_t InfoDictionary::GetInteger(const std::string& key, int64_t fallback) const
{
    const InfoValue* value = Find(key, InfoValue::kInteger);
    return value != nullptr ? value->integer : fallback;
}

std::string InfoDictionary::GetString(const std::string& key) const
{
    const InfoValue* value = Find(key, InfoValue::kString);
    return value != nullptr ? value->string : std::string();
}

std::vector<std::string> InfoDictionary::GetStringArray(const std::string& key) const
{
    const InfoValue* value = Find(key, InfoValue::kStringArray);
    return value != nullptr ? value->strings : std::vector<std::string>();
}

void InfoDictionary::SetBool(const std::string& key, bool value)
{
    // Assigning a fresh InfoValue first wipes what an earlier value of another type left, such as
    // old strings. The other setters do the same.
    InfoValue& entry = m_Values[key] = InfoValue();
    entry.type = InfoValue::kBool;
    entry.boolean = value;
}

void InfoDictionary::SetInteger(const std::string& key, int64_t value)
{
    InfoValue& entry = m_Values[key] = InfoValue();
    entry.type = InfoValue::kInteger;
    entry.integer = value;
}

void InfoDictionary::SetString(const std::string& key, const std::string& value)
{
    InfoValue& entry = m_Values[key] = InfoValue();
    entry.type = InfoValue::kString;
    entry.string = value;
}

void InfoDictionary::SetStringArray(const std::string& key, const std::vector<std::string>& value)
{
    InfoValue& entry = m_Values[key] = InfoValue();
    entry.type = InfoValue::kStringArray;
    entry.strings = value;
}

// Created empty on the first call, so code that reads it before LoadMainBundleInfo sees fallbacks.
InfoDictionary& GetMainBundleInfo()
{
    static InfoDictionary s_Info;
    return s_Info;
}

bool LoadMainBundleInfo(const std::string& bundlePath)
{
    return GetMainBundleInfo().Load(bundlePath + "/Info.plist");
}
} // namespace ios
