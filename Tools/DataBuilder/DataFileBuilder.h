// DataFileBuilder: gives objects their file and local identifiers, then writes each data file (header,
// metadata, external references, objects through the binary write pass) and its resource images.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/PersistentObjectAccess.h"
#include "Runtime/Serialize/ResourceImage.h"

class Object;

class DataFileBuilder : public IPersistentObjectAccess
{
public:
    struct FileOptions
    {
        std::string engineVersion;  // empty: the engine's own version text
        int targetPlatform = 9;
    };

    // Adds an object to the file named `fileName` (the name other files refer to it by). A local
    // identifier of 0 takes the next free one (1, 2, ...). Returns the local identifier, 0 when the object
    // or the identifier is already taken.
    int AddObject(const std::string& fileName, Object& object, int localIdentifier = 0);
    void SetFileOptions(const std::string& fileName, const FileOptions& options);
    // Stores references to `instanceID` as the location (`fileName`, `localIdentifier`) without any object
    // there: a reference that names an object no file holds.
    void AddDanglingLocation(int instanceID, const std::string& fileName, int localIdentifier);
    // Bytes of one resource image of a file, written beside it as fileName + "." + extension.
    void SetResourceImage(const std::string& fileName, ResourceImageSlot slot, const std::vector<uint8_t>& bytes);

    // Writes `folder`/`fileName`; false (with a logged error) when it cannot be written.
    bool WriteFile(const std::string& fileName, const std::string& folder);
    // Logs why the content cannot be used; WriteAll then writes nothing and fails.
    void Refuse(const std::string& reason);
    bool IsRefused() const { return m_Refused; }
    // Every file added, in the order of their first object. A script manager among them lists the
    // assemblies of the scripts the files hold: the engine's, then each other one in the images' order.
    bool WriteAll(const std::string& folder);

    // The external references of a file after it was written, in stored order.
    const std::vector<std::string>& GetExternalReferences(const std::string& fileName) { return m_Files[fileName].externals; }
    std::vector<std::string> GetFileNames() const { return m_FileOrder; }
    // The objects added to a file, by local identifier; none for a file never named.
    std::vector<Object*> GetObjects(const std::string& fileName) const;

    // While writing, stored references are converted here.
    Object* ReadObject(int) override { return nullptr; }
    Object* ReadObjectThreaded(int) override { return nullptr; }
    bool IsObjectAvailable(int) override { return false; }
    void MakeObjectUnpersistent(int instanceID, UnpersistMode) override;
    void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& out) override;
    int LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier&) override { return 0; }

private:
    void ListScriptAssemblies();
    // Warns, once for each, of a transform value that is no number and of a collider that cannot collide (its
    // size is 0, its mesh empty): the content is written as it is, but its bodies would fall through or vanish.
    void WarnAboutWhatCannotWork() const;

    struct Location
    {
        std::string fileName;
        int localIdentifier = 0;
    };
    struct BuildFile
    {
        std::map<int, Object*> objects;  // by local identifier
        std::vector<std::string> externals;
        FileOptions options;
        std::vector<uint8_t> images[kResourceImageCount];
        int nextLocalIdentifier = 1;
    };

    // The metadata block for `file` with its objects at `starts`/`sizes` (relative to the data offset).
    std::vector<uint8_t> BuildMetadata(const BuildFile& file, const std::vector<uint32_t>& starts,
                                       const std::vector<uint32_t>& sizes) const;
    // False with the system's reason in `why` (when it gave one).
    bool WriteObjects(BuildFile& file, const std::string& path, std::string& why);

    bool m_Refused = false;
    std::map<std::string, BuildFile> m_Files;
    std::vector<std::string> m_FileOrder;
    std::map<int, Location> m_Locations;  // instance identifier to place
    std::string m_CurrentFile;
};

// Brings up the object registry (the engine's class list, then `registerMoreClasses` when given), lets
// `describe` create its objects and add them to a builder, writes them into `folder` (created when missing)
// and takes the registry down again. False when the folder or a file could not be written.
bool BuildDataFolder(const std::string& folder, const std::function<void(DataFileBuilder&)>& describe,
                     void (*registerMoreClasses)() = nullptr);
