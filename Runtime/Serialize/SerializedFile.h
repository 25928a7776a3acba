// SerializedFile: one data file opened for reading: header and metadata parsed once, objects read on
// request through the binary read pass.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/ResourceImage.h"

class Object;
class TypeTree;

// The engine version text written into and checked in data files.
extern const char* const kVeltoEngineVersion;
// The asset-bundle version number accepted after a newline in the version text.
extern const char* const kAssetBundleVersion;

const uint32_t kCurrentSerializedFileVersion = 9;
const int kSerializedFileTargetPlatform = 9;
const size_t kSerializedFileHeaderSize = 20;
// Local identifiers are counted from 1 by the writer; the bound keeps the instance identifiers made from
// them (two apart, after every file loaded before) inside int. A file holds no object past it.
const int64_t kMaxLocalIdentifier = int64_t(1) << 24;

struct FileIdentifier
{
    std::string pathName;
    int32_t type = 0;
    uint8_t guid[16] = {};
};

class SerializedFile
{
public:
    struct ObjectInfo
    {
        int32_t byteStart = 0;  // relative to the file start
        int32_t byteSize = 0;
        uint32_t typeId = 0;
        int16_t classId = 0;
        uint16_t isDestroyed = 0;
    };
    // Sorted by local identifier, in file order.
    typedef std::vector<std::pair<int32_t, ObjectInfo>> ObjectMap;

    SerializedFile() = default;
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    bool InitializeRead(const std::string& path, const ResourceImageGroup& images, size_t cacheBlockSize,
                        size_t cacheBlockCount, uint32_t options, size_t readOffset = 0);
    // `blocks` stay the caller's; `sourceLength` is the file's end inside them.
    bool InitializeMemoryBlocks(const std::string& path, uint8_t** blocks, size_t sourceLength, size_t readOffset,
                                uint32_t options);

    // Reads one object into *object, producing it when *object is null. The type-tree pointer is left alone.
    void ReadObject(int32_t localIdentifier, int instanceID, ObjectCreationMode mode, bool persistent,
                    TypeTree** typeTree, bool* didChangeLayout, Object** object);

    bool IsAvailable(int32_t localIdentifier) const;
    int GetClassID(int32_t localIdentifier) const;
    // The objects a load can make; objects of a class this build cannot make are left out, logged once per
    // class for the file.
    void GetAllFileIDs(std::vector<int>& out) const;
    int32_t GetHighestID() const { return m_Objects.empty() ? 0 : m_Objects.back().first; }
    bool DestroyObject(int32_t localIdentifier);
    void AddExternalRef(const FileIdentifier& identifier) { m_Externals.push_back(identifier); }

    const ObjectMap& GetObjects() const { return m_Objects; }
    const std::vector<FileIdentifier>& GetExternalRefs() const { return m_Externals; }
    const ResourceImageGroup& GetResourceImages() const { return m_ResourceImages; }
    uint32_t GetOptions() const { return m_Options; }
    int GetTargetPlatform() const { return m_TargetPlatform; }
    uint8_t GetFileEndianness() const { return m_FileEndianness; }
    bool IsDirty() const { return m_IsDirty; }
    bool IsMemoryStream() const { return m_IsMemoryStream; }
    bool IsCachedFileStream() const { return m_IsCachedFileStream; }
    const std::string& GetEngineVersion() const { return m_EngineVersion; }
    // Why the header was refused ("it is cut short …"), empty after a good read; whether the file logged
    // it already (its own messages), so that the caller adds none.
    const std::string& GetReadFailure() const { return m_ReadFailure; }
    bool IsReadFailureLogged() const { return m_ReadFailureLogged; }

private:
    bool ReadHeader();
    bool Refuse(const std::string& reason, bool logged = false);
    bool ParseMetadata(const uint8_t* data, size_t size, uint32_t version, uint64_t dataOffset, uint64_t dataEnd);
    const ObjectInfo* Find(int32_t localIdentifier) const;

    uint32_t m_ReadOffset = 0;
    ObjectMap m_Objects;
    uint8_t m_FileEndianness = 0;
    bool m_IsDirty = false;
    bool m_IsMemoryStream = false;
    bool m_IsCachedFileStream = false;
    uint32_t m_Options = 0;
    int m_TargetPlatform = -2;
    std::vector<FileIdentifier> m_Externals;
    ResourceImageGroup m_ResourceImages;
    std::unique_ptr<CacheReaderBase> m_Cacher;
    std::string m_EngineVersion;
    std::string m_PathName;
    std::string m_ReadFailure;
    bool m_ReadFailureLogged = false;
    mutable std::vector<int> m_ReportedSkippedClasses;
};
