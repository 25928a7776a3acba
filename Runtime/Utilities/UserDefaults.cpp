// The user-defaults store and its file.
//
// File format (text, every key and string value prefixed by its byte length, so any bytes fit):
//   VeltoUserDefaults 1\n
//   i <key length> <key> <integer>\n
//   f <key length> <key> <float>\n
//   s <key length> <key> <value length> <value>\n
//   n <type code length> <type code> <key length> <key> <integer>\n   (numbers of other type codes)
//   d <key length> <key> <entry count>{ <name length> <name> <value length> <value>}\n
// 'i' holds type code "q" and 'f' type code "f", so files written before type codes load as they were.
#include "Runtime/Utilities/UserDefaults.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

#include "Runtime/File/DirectoryUtilities.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/PlatformFolders.h"

namespace
{
const char kHeader[] = "VeltoUserDefaults 1\n";
// Preferences are small; a larger file is damaged or not ours.
const uint64_t kMaxFileSize = 64u * 1024u * 1024u;

// Reads the text form of a value kind from a cursor over the file, failing on anything malformed.
class Reader
{
public:
    explicit Reader(const std::string& text) : m_Pos(text.data()), m_End(text.data() + text.size()) {}
    // The reader points into the text, which must outlive it.
    explicit Reader(std::string&&) = delete;

    bool AtEnd() const { return m_Pos == m_End; }

    bool Char(char expected)
    {
        if (m_Pos == m_End || *m_Pos != expected)
            return false;
        ++m_Pos;
        return true;
    }

    bool TakeChar(char& out)
    {
        if (m_Pos == m_End)
            return false;
        out = *m_Pos++;
        return true;
    }

    template <typename T>
    bool Number(T& out)
    {
        const std::from_chars_result result = std::from_chars(m_Pos, m_End, out);
        if (result.ec != std::errc() || result.ptr == m_Pos)
            return false;
        m_Pos = result.ptr;
        return true;
    }

    // A length, a space and that many bytes.
    bool Sized(std::string& out)
    {
        uint64_t length = 0;
        if (!Number(length) || !Char(' ') || length > static_cast<uint64_t>(m_End - m_Pos))
            return false;
        out.assign(m_Pos, static_cast<size_t>(length));
        m_Pos += length;
        return true;
    }

private:
    const char* m_Pos;
    const char* m_End;
};

void AppendSized(std::string& out, const std::string& text)
{
    out += std::to_string(text.size());
    out += ' ';
    out += text;
}

bool WriteAll(int fd, const std::string& contents)
{
    size_t written = 0;
    while (written < contents.size())
    {
        const ssize_t n = write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<size_t>(n);
    }
    return true;
}
} // namespace

UserDefaults::UserDefaults(const std::string& filePath) : m_FilePath(filePath)
{
    if (!m_FilePath.empty() && IsFileCreated(m_FilePath))
        Reload();
}

void UserDefaults::SetInt(const std::string& key, int64_t value)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    Value& stored = m_Values[key];
    stored = Value();
    stored.kind = kIntValue;
    stored.intValue = value;
    stored.typeCode = "q";
    m_Dirty = true;
}

void UserDefaults::SetNumber(const std::string& key, const std::string& typeCode, int64_t value)
{
    if (typeCode == "f" || typeCode == "d")
    {
        SetFloat(key, static_cast<float>(value));
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Values[key].typeCode = typeCode;
        return;
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    Value& stored = m_Values[key];
    stored = Value();
    stored.kind = kIntValue;
    stored.intValue = value;
    stored.typeCode = typeCode;
    m_Dirty = true;
}

void UserDefaults::SetFloat(const std::string& key, float value)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    Value& stored = m_Values[key];
    stored = Value();
    stored.kind = kFloatValue;
    stored.floatValue = value;
    stored.typeCode = "f";
    m_Dirty = true;
}

void UserDefaults::SetString(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    Value& stored = m_Values[key];
    stored = Value();
    stored.kind = kStringValue;
    stored.stringValue = value;
    m_Dirty = true;
}

void UserDefaults::SetDictionary(const std::string& key, const std::map<std::string, std::string>& value)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    Value& stored = m_Values[key];
    stored = Value();
    stored.kind = kDictionaryValue;
    stored.dictionaryValue = value;
    m_Dirty = true;
}

UserDefaults::Value UserDefaults::GetValue(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const auto it = m_Values.find(key);
    return it == m_Values.end() ? Value() : it->second;
}

bool UserDefaults::HasKey(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Values.count(key) != 0;
}

void UserDefaults::RemoveKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Values.erase(key) != 0)
        m_Dirty = true;
}

void UserDefaults::SetBeforeReplaceHook(std::function<bool(const std::string&)> hook)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_BeforeReplaceHook = std::move(hook);
}

std::string UserDefaults::Serialize() const
{
    std::string out = kHeader;
    for (const auto& [key, value] : m_Values)
    {
        const bool otherInteger = value.kind == kIntValue && value.typeCode != "q";
        if (otherInteger)
        {
            out += "n ";
            AppendSized(out, value.typeCode);
            out += ' ';
        }
        switch (value.kind)
        {
        case kIntValue: out += otherInteger ? "" : "i "; break;
        case kFloatValue: out += "f "; break;
        case kStringValue: out += "s "; break;
        case kDictionaryValue: out += "d "; break;
        default: continue;
        }
        AppendSized(out, key);
        out += ' ';
        if (value.kind == kIntValue)
            out += std::to_string(value.intValue);
        else if (value.kind == kStringValue)
            AppendSized(out, value.stringValue);
        else if (value.kind == kDictionaryValue)
        {
            out += std::to_string(value.dictionaryValue.size());
            for (const auto& [name, entry] : value.dictionaryValue)
            {
                out += ' ';
                AppendSized(out, name);
                out += ' ';
                AppendSized(out, entry);
            }
        }
        else
        {
            char buffer[32];
            const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value.floatValue);
            out.append(buffer, result.ptr);
        }
        out += '\n';
    }
    return out;
}

bool UserDefaults::Parse(const std::string& text, std::map<std::string, Value>& values, std::string& error) const
{
    if (text.compare(0, sizeof(kHeader) - 1, kHeader) != 0)
    {
        error = "unknown header";
        return false;
    }
    const std::string body = text.substr(sizeof(kHeader) - 1);
    Reader reader(body);
    while (!reader.AtEnd())
    {
        char kind = 0;
        std::string key;
        Value value;
        std::string typeCode;
        if (!reader.TakeChar(kind) || !reader.Char(' ') ||
            (kind == 'n' && (!reader.Sized(typeCode) || typeCode.empty() || !reader.Char(' '))) ||
            !reader.Sized(key) || !reader.Char(' '))
        {
            error = "malformed entry";
            return false;
        }
        bool read = false;
        if (kind == 'i' || kind == 'n')
        {
            value.kind = kIntValue;
            value.typeCode = kind == 'i' ? "q" : typeCode;
            read = reader.Number(value.intValue);
        }
        else if (kind == 'f')
        {
            value.kind = kFloatValue;
            value.typeCode = "f";
            read = reader.Number(value.floatValue);
        }
        else if (kind == 's')
        {
            value.kind = kStringValue;
            read = reader.Sized(value.stringValue);
        }
        else if (kind == 'd')
        {
            value.kind = kDictionaryValue;
            uint64_t count = 0;
            read = reader.Number(count);
            for (uint64_t i = 0; read && i < count; ++i)
            {
                std::string name, entry;
                read = reader.Char(' ') && reader.Sized(name) && reader.Char(' ') && reader.Sized(entry);
                value.dictionaryValue[name] = entry;
            }
        }
        if (!read || !reader.Char('\n'))
        {
            error = "malformed value of \"" + key + "\"";
            return false;
        }
        values[key] = value;
    }
    return true;
}

bool UserDefaults::Reload()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Values.clear();
    m_Dirty = false;
    if (m_FilePath.empty() || !IsFileCreated(m_FilePath))
        return !m_FilePath.empty();

    std::string text;
    std::string error;
    std::map<std::string, Value> values;
    if (GetFileLength(m_FilePath) > kMaxFileSize)
        error = "too large";
    else if (!ReadStringFromFile(&text, m_FilePath))
        error = "cannot be read";
    else if (Parse(text, values, error))
    {
        m_Values.swap(values);
        return true;
    }
    ErrorString(Format("Ignoring the user defaults file %s: %s", m_FilePath.c_str(), error.c_str()));
    return false;
}

bool UserDefaults::Synchronize()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_FilePath.empty())
        return false;
    if (!m_Dirty)
        return true;
    if (!WriteFileAtomically(Serialize()))
        return false;
    m_Dirty = false;
    return true;
}

bool UserDefaults::WriteFileAtomically(const std::string& contents)
{
    const std::string folder = DeleteLastPathNameComponent(m_FilePath);
    errno = 0;
    if (!folder.empty() && !CreateDirectoryRecursive(folder))
    {
        const std::string why = errno != 0 ? std::strerror(errno) : "a file has its name";
        ErrorString("Could not create the user defaults folder " + folder + ": " + why);
        return false;
    }

    // A file of this process's own: two processes on one home (two players, a player and a tool) wrote one
    // temporary file over each other, and the second rename found it gone.
    const std::string temporary = m_FilePath + ".tmp." + std::to_string(getpid());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int failure = fd < 0 ? errno : 0;
    errno = 0;
    if (fd >= 0 && (!WriteAll(fd, contents) || fsync(fd) != 0))
        failure = errno != 0 ? errno : EIO;
    if (fd >= 0 && close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure != 0)
    {
        unlink(temporary.c_str());
        ErrorString("Could not write the user defaults file " + m_FilePath + ": " + std::strerror(failure));
        return false;
    }

    if (m_BeforeReplaceHook && !m_BeforeReplaceHook(temporary))
        return false;

    if (rename(temporary.c_str(), m_FilePath.c_str()) != 0)
    {
        const std::string why = std::strerror(errno);
        unlink(temporary.c_str());
        ErrorString("Could not replace the user defaults file " + m_FilePath + ": " + why);
        return false;
    }
    // Make the rename itself durable.
    const int dirFd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0)
    {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

std::string UserDefaults::GetStandardFilePath()
{
    const std::string library = iphone::GetLibraryDirectory();
    if (library.empty())
        return library;
    return AppendPathName(library, "Preferences/velto.userdefaults");
}

UserDefaults& UserDefaults::GetStandard()
{
    static std::mutex s_StandardLock;
    // Stores of earlier home folders stay alive: callers may still hold a reference.
    static std::vector<std::unique_ptr<UserDefaults>> s_Stores;
    std::lock_guard<std::mutex> lock(s_StandardLock);
    const std::string path = GetStandardFilePath();
    if (s_Stores.empty() || s_Stores.back()->GetFilePath() != path)
    {
        if (!s_Stores.empty())
            s_Stores.back()->Synchronize();
        s_Stores.push_back(std::make_unique<UserDefaults>(path));
    }
    return *s_Stores.back();
}
