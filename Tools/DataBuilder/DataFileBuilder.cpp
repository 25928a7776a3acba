// DataFileBuilder: identifier assignment, reference conversion, the metadata layout and file writing.
#include "Tools/DataBuilder/DataFileBuilder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/FileCacheWriter.h"
#include "Tools/DataBuilder/RecipeObjects.h"

namespace
{
// Object data start on a 16-byte boundary; each object on a 4-byte one.
const size_t kDataAlignment = 16;

// Copies the host's byte order. The header declares little-endian data, which this yields on a
// little-endian host: 0x01020304 goes out as 04 03 02 01.
void PutWord(std::vector<uint8_t>& out, uint32_t value)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    out.insert(out.end(), bytes, bytes + 4);
}

// No length is stored; the zero byte alone marks the end, so an empty text still takes one byte.
void PutText(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// For the header, whose words are big-endian unlike the metadata's. Shifts give the same bytes on
// any host: 0x0102 becomes 00 00 01 02. The caller provides the four bytes.
void PutBigEndianWord(uint8_t* out, uint32_t value)
{
    out[0] = uint8_t(value >> 24);
    out[1] = uint8_t(value >> 16);
    out[2] = uint8_t(value >> 8);
    out[3] = uint8_t(value);
}

// Installs the builder as the reference converter for the duration of a write.
class ScopedAccess
{
public:
    explicit ScopedAccess(IPersistentObjectAccess* access) : m_Previous(GetPersistentObjectAccess())
    {
        SetPersistentObjectAccess(access);
    }
    // Runs on every way out of the scope, exceptions included, so no later write asks a builder
    // that is gone. Restoring the previous converter instead of null lets scopes nest.
    ~ScopedAccess() { SetPersistentObjectAccess(m_Previous); }

private:
    IPersistentObjectAccess* m_Previous;
};
} // namespace

// Returns the identifier the object got, or 0 when it was not added. An object can live in one
// file only, because references to it are resolved through its single location.
int DataFileBuilder::AddObject(const std::string& fileName, Object& object, int localIdentifier)
{
    // A location from AddDanglingLocation counts too: an ID that has one cannot be added as an
    // object.
    if (m_Locations.count(object.GetInstanceID()))
        return 0;
    // The name is listed just before operator[] creates the entry, so m_FileOrder holds each file
    // once, in the order of first mention, and WriteAll misses none.
    if (m_Files.count(fileName) == 0)
        m_FileOrder.push_back(fileName);
    BuildFile& file = m_Files[fileName];
    if (localIdentifier == 0)
        localIdentifier = file.nextLocalIdentifier;
    if (localIdentifier <= 0 || file.objects.count(localIdentifier))
        return 0;
    // The player refuses a file with an identifier past the bound, and every object in it with the file.
    if (localIdentifier > kMaxLocalIdentifier)
    {
        // Unlike the plain 0 above, which leaves the decision to the caller, this stops the whole
        // build.
        Refuse(Format("The file '%s' cannot hold the object '%s': a file holds at most %lld objects", fileName.c_str(),
                      object.GetName(), static_cast<long long>(kMaxLocalIdentifier)));
        return 0;
    }
    file.objects[localIdentifier] = &object;
    // Keeps the automatic number above all used ones. If the next is 3, an explicit 10 moves it to
    // 11, and an explicit 5 after that leaves it at 11.
    file.nextLocalIdentifier = std::max(file.nextLocalIdentifier, localIdentifier + 1);
    m_Locations[object.GetInstanceID()] = Location{fileName, localIdentifier};
    return localIdentifier;
}

// An undescribed file gives an empty list and is not created by asking, since find adds nothing.
std::vector<Object*> DataFileBuilder::GetObjects(const std::string& fileName) const
{
    std::vector<Object*> objects;
    auto it = m_Files.find(fileName);
    if (it != m_Files.end())
        for (const auto& entry : it->second.objects)
            objects.push_back(entry.second);
    return objects;
}

// Works before or after the file's objects are added. Options alone are enough to make WriteAll
// write the file.
void DataFileBuilder::SetFileOptions(const std::string& fileName, const FileOptions& options)
{
    if (m_Files.count(fileName) == 0)
        m_FileOrder.push_back(fileName);
    m_Files[fileName].options = options;
}

// Replaces an earlier image in the slot. Empty bytes mean no image, since WriteFile passes over
// empty slots.
void DataFileBuilder::SetResourceImage(const std::string& fileName, ResourceImageSlot slot,
                                       const std::vector<uint8_t>& bytes)
{
    if (m_Files.count(fileName) == 0)
        m_FileOrder.push_back(fileName);
    m_Files[fileName].images[slot] = bytes;
}

// Gives an ID a place without an object behind it: references to it are stored as usual, but the
// named file gains no entry and need not be described here. An earlier location of the ID is
// replaced.
void DataFileBuilder::AddDanglingLocation(int instanceID, const std::string& fileName, int localIdentifier)
{
    Location location;
    location.fileName = fileName;
    location.localIdentifier = localIdentifier;
    m_Locations[instanceID] = location;
}

// Only the location goes, so later references to the ID are stored as null; the file's own object
// list is not touched.
void DataFileBuilder::MakeObjectUnpersistent(int instanceID, UnpersistMode)
{
    m_Locations.erase(instanceID);
}

// Reached through the converter that ScopedAccess installs, with m_CurrentFile naming the file
// being written. The freshly reset `out` is the null reference. The call also has a side effect:
// it adds to the current file's externals, which WriteObjects has to know before it lays out the
// metadata.
void DataFileBuilder::InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& out)
{
    out = LocalSerializedObjectIdentifier();
    auto found = m_Locations.find(instanceID);
    if (found == m_Locations.end())
    {
        if (instanceID != 0)
            WarningString(Format("'%s' refers to an object that is in no data file; the reference is stored as null.",
                                 m_CurrentFile.c_str()));
        return;
    }
    // For a target in the same file this is all that is set; the file index keeps its reset value.
    out.localIdentifierInFile = found->second.localIdentifier;
    if (found->second.fileName == m_CurrentFile)
        return;
    // Another file: its name becomes an external reference of this one when it is not one yet.
    // The built-in resource file is known to the engine by its resource path, whatever the builder calls it.
    const std::string fileName =
        found->second.fileName == kBuiltinResourcesFileName ? std::string(kResourcePath) : found->second.fileName;
    std::vector<std::string>& externals = m_Files[m_CurrentFile].externals;
    auto existing = std::find(externals.begin(), externals.end(), fileName);
    if (existing == externals.end())
    {
        externals.push_back(fileName);
        // push_back may move the vector's storage and invalidate the old iterator, so it is taken
        // again.
        existing = externals.end() - 1;
    }
    // Externals count from 1: the first in the list is 1, the third is 3. Their order must not
    // change once a reference has been written.
    out.localSerializedFileIndex = static_cast<int>(existing - externals.begin()) + 1;
}

// Runs twice for each file: first with empty lists to learn the length, then with the real
// positions. Both results are equally long because a position or size takes four bytes whatever
// its value.
std::vector<uint8_t> DataFileBuilder::BuildMetadata(const BuildFile& file, const std::vector<uint32_t>& starts,
                                                    const std::vector<uint32_t>& sizes) const
{
    std::vector<uint8_t> out;
    PutText(out, file.options.engineVersion.empty() ? kVeltoEngineVersion : file.options.engineVersion);
    PutWord(out, static_cast<uint32_t>(file.options.targetPlatform));
    PutWord(out, 0);  // no type descriptions
    PutWord(out, 0);  // 32-bit local identifiers
    PutWord(out, static_cast<uint32_t>(file.objects.size()));
    // Pairs each object with its position and size, so WriteObjects has to fill both lists in this
    // same iteration order.
    size_t i = 0;
    for (const auto& entry : file.objects)
    {
        // Each object takes 20 bytes: four words and two 16-bit values, the class being stored in
        // both widths.
        PutWord(out, static_cast<uint32_t>(entry.first));
        PutWord(out, starts.empty() ? 0 : starts[i]);
        PutWord(out, sizes.empty() ? 0 : sizes[i]);
        const uint32_t classID = static_cast<uint32_t>(entry.second->GetClassID());
        PutWord(out, classID);
        const uint16_t classID16 = static_cast<uint16_t>(classID), destroyed = 0;
        out.insert(out.end(), reinterpret_cast<const uint8_t*>(&classID16), reinterpret_cast<const uint8_t*>(&classID16) + 2);
        out.insert(out.end(), reinterpret_cast<const uint8_t*>(&destroyed), reinterpret_cast<const uint8_t*>(&destroyed) + 2);
        ++i;
    }
    PutWord(out, static_cast<uint32_t>(file.externals.size()));
    for (const std::string& path : file.externals)
    {
        // An external takes 22 bytes plus its path: one for the empty text, 20 for the five words
        // and one for the path's closing zero.
        PutText(out, "");
        for (int word = 0; word < 5; ++word)
            PutWord(out, 0);  // GUID and type: not used by this system
        PutText(out, path);
    }
    PutText(out, "");
    return out;
}

// Works in the order references, layout, objects, header. Expects WriteFile to have installed the
// converter, set m_CurrentFile and emptied the externals. On failure `why` gets the sink's reason.
bool DataFileBuilder::WriteObjects(BuildFile& file, const std::string& path, std::string& why)
{
    // First pass in memory: the references name every external file before the metadata are laid out.
    for (const auto& entry : file.objects)
    {
        // The bytes are thrown away; the pass is run for the externals that the reference
        // conversion collects.
        std::vector<uint8_t> scratch;
        MemoryCacheWriter sink(scratch);
        StreamedBinaryWrite transfer(kSerializedFileReferences);
        transfer.GetCachedWriter().InitWrite(sink);
        entry.second->VirtualRedirectTransfer(transfer);
        transfer.GetCachedWriter().CompleteWriting();
    }

    const std::vector<uint32_t> none;
    // The length holds for the final metadata, since the second pass meets the same references and
    // finds their externals already listed.
    const size_t metadataSize = BuildMetadata(file, none, none).size();
    // Rounds up to the next multiple of 16: 100 becomes 112, and 112 stays 112.
    const size_t dataOffset = (kSerializedFileHeaderSize + metadataSize + kDataAlignment - 1) & ~(kDataAlignment - 1);

    FileCacheWriter sink(path);
    if (!sink.IsOpen())
    {
        why = sink.GetFailure();
        return false;
    }
    std::vector<uint32_t> starts, sizes;
    StreamedBinaryWrite transfer(kSerializedFileReferences);
    CachedWriter& writer = transfer.GetCachedWriter();
    writer.InitWrite(sink);
    // Leaves a gap at the front for the header and metadata, which are written last.
    writer.SetPosition(dataOffset);
    for (const auto& entry : file.objects)
    {
        // Padding falls between objects and is not counted in their sizes: after a first object of
        // 10 bytes, the second starts at 12.
        writer.Align4Write();
        const size_t start = writer.GetPosition();
        entry.second->VirtualRedirectTransfer(transfer);
        starts.push_back(static_cast<uint32_t>(start - dataOffset));
        sizes.push_back(static_cast<uint32_t>(writer.GetPosition() - start));
    }
    // A file without objects ends at its data offset.
    const size_t fileSize = std::max(writer.GetPosition(), dataOffset);
    writer.SetPosition(fileSize);
    if (!writer.CompleteWriting())
    {
        why = sink.GetFailure();
        return false;
    }

    // Only now are the positions, sizes and file size known. Header and metadata together end at
    // or up to 15 bytes before dataOffset, so they do not reach into the objects.
    std::vector<uint8_t> head(kSerializedFileHeaderSize);
    const std::vector<uint8_t> metadata = BuildMetadata(file, starts, sizes);
    PutBigEndianWord(&head[0], static_cast<uint32_t>(metadata.size()));
    PutBigEndianWord(&head[4], static_cast<uint32_t>(fileSize));
    PutBigEndianWord(&head[8], kCurrentSerializedFileVersion);
    PutBigEndianWord(&head[12], static_cast<uint32_t>(dataOffset));
    head[16] = 0;  // little-endian
    head.insert(head.end(), metadata.begin(), metadata.end());
    if (sink.WriteHeaderAndCloseFile(head.data(), 0, head.size()))
        return true;
    why = sink.GetFailure();
    return false;
}

bool DataFileBuilder::WriteFile(const std::string& fileName, const std::string& folder)
{
    auto found = m_Files.find(fileName);
    if (found == m_Files.end())
    {
        ErrorString(Format("No data file named '%s' was described", fileName.c_str()));
        return false;
    }
    BuildFile& file = found->second;
    // Names left from an earlier write would otherwise stay in the list and shift the indices of
    // new references.
    file.externals.clear();
    const std::string path = folder + "/" + fileName;

    bool written = false;
    std::string why;
    {
        ScopedAccess access(this);
        m_CurrentFile = fileName;
        written = WriteObjects(file, path, why);
        m_CurrentFile.clear();
    }
    // Images are written beside the data file, as its path plus the slot's extension. The first
    // failure ends the loop, and a failed data file gets no images.
    for (int slot = 0; written && slot < kResourceImageCount; ++slot)
    {
        // Cleared so that an error left by some earlier call is not reported as the reason for
        // this one.
        errno = 0;
        if (!file.images[slot].empty())
            written = WriteBytesToFile(file.images[slot].data(), file.images[slot].size(),
                                       path + "." + kResourceImageExtensions[slot]);
        if (!written && errno != 0)
            why = std::strerror(errno);
    }
    if (!written)
        ErrorString(Format("Could not write the data file '%s'%s", path.c_str(), why.empty() ? "" : (": " + why).c_str()));
    return written;
}

// Has to run before the files are written, because it changes the script managers that are stored
// in them.
void DataFileBuilder::ListScriptAssemblies()
{
    // The images in the order the runtime registers them; the engine's always comes first, since the
    // engine's own classes are looked up in the first assembly.
    const char* const kImageOrder[] = {kEngineAssemblyName, zx::kEngineUIImageName, zx::kFirstpassImageName,
                                       zx::kGameImageName};
    std::vector<MonoManager*> managers;
    // Starting with the engine's assembly keeps it in the list even when no script names it.
    std::vector<std::string> used = {kEngineAssemblyName};
    for (const auto& [name, file] : m_Files)
        for (const auto& [identifier, object] : file.objects)
        {
            if (object->GetClassID() == kMonoManagerClassID)
                managers.push_back(static_cast<MonoManager*>(object));
            else if (object->GetClassID() == kMonoScriptClassID)
            {
                const std::string& assembly = static_cast<MonoScript*>(object)->GetAssemblyName();
                if (!assembly.empty() && std::find(used.begin(), used.end(), assembly) == used.end())
                    used.push_back(assembly);
            }
        }
    // Known images come first in the fixed order, then the rest as they were found: engine,
    // "Extra", game becomes engine, game, "Extra".
    std::vector<std::string> ordered;
    for (const char* image : kImageOrder)
        if (std::find(used.begin(), used.end(), image) != used.end())
            ordered.push_back(image);
    for (const std::string& assembly : used)
        if (std::find(ordered.begin(), ordered.end(), assembly) == ordered.end())
            ordered.push_back(assembly);
    // Every manager gets the same list, and whatever names it held before are replaced.
    for (MonoManager* manager : managers)
        manager->GetAssemblyNames() = ordered;
}

// Describing may go on afterwards, so one run can report several reasons; WriteAll then returns
// false before it writes anything.
void DataFileBuilder::Refuse(const std::string& reason)
{
    ErrorString(reason);
    m_Refused = true;
}

namespace
{
bool Finite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Why a collider cannot collide (its size is 0, its mesh empty), or "".
std::string WhyColliderCannotCollide(Object& object)
{
    // The verdict depends on the world scale, so a collider without a game object, and thus
    // without a transform, gets none.
    Transform* transform = nullptr;
    if (auto* component = dynamic_cast<Velto::Component*>(&object))
        transform = component->GetGameObjectPtr() ? &component->GetGameObject().GetTransform() : nullptr;
    if (transform == nullptr)
        return "";
    const Vector3f scale = transform->GetWorldScaleLossy();
    if (auto* box = dynamic_cast<BoxCollider*>(&object))
    {
        // Each axis whose scaled size is 0 counts one: 2 x 0 x 1 passes with one, 2 x 0 x 0 is
        // reported with two.
        const Vector3f size = box->GetSize();
        // A flat box is a surface rays hit (a button's); a line or a point is nothing anything can meet.
        if (int(size.x * scale.x == 0.0f) + int(size.y * scale.y == 0.0f) + int(size.z * scale.z == 0.0f) >= 2)
            return Format("it has no size (its size %g x %g x %g times its scale is 0 on two axes or more)", size.x,
                          size.y, size.z);
    }
    else if (auto* sphere = dynamic_cast<SphereCollider*>(&object))
    {
        // The largest axis decides: radius 0.5 under scale (0, 0, 3) gives 1.5 and passes. Without
        // fabs, a mirrored scale such as (-2, 0, 0) would count as 0.
        if (sphere->GetRadius() * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}) == 0.0f)
            return "its radius times its scale is 0";
    }
    else if (auto* capsule = dynamic_cast<CapsuleCollider*>(&object))
    {
        // Only the x and z scales widen a capsule here; y is left out, so a scale of (0, 5, 0) is
        // reported.
        if (capsule->GetRadius() * std::max(std::fabs(scale.x), std::fabs(scale.z)) == 0.0f)
            return "its radius times its scale is 0";
    }
    else if (auto* mesh = dynamic_cast<MeshCollider*>(&object))
    {
        // A collider with no mesh assigned is not reported, only one whose mesh is empty.
        Mesh* shared = mesh->GetSharedMesh();
        if (shared != nullptr && (shared->GetVertexCount() == 0 || shared->GetPrimitiveCount() == 0))
            return Format("its mesh '%s' has no triangles", shared->GetName());
    }
    return "";
}
} // namespace

// Only warns: it changes no object and does not keep a file from being written.
void DataFileBuilder::WarnAboutWhatCannotWork() const
{
    for (const std::string& fileName : m_FileOrder)
    {
        const auto found = m_Files.find(fileName);
        if (found == m_Files.end())
            continue;
        for (const auto& [identifier, object] : found->second.objects)
        {
            if (auto* transform = dynamic_cast<Transform*>(object))
            {
                // Position, rotation and scale are tested in that order and only the first bad one
                // is named, so a transform gives at most one warning.
                const Vector3f p = transform->GetLocalPosition(), s = transform->GetLocalScale();
                const Quaternionf& r = transform->GetLocalRotation();
                const char* what = !Finite(p) ? "position"
                                   : !(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) &&
                                       std::isfinite(r.w))
                                       ? "rotation"
                                   : !Finite(s) ? "scale"
                                                : nullptr;
                if (what != nullptr)
                    WarningString(Format("%s: the %s of '%s' is not a finite number (infinity or NaN): the player "
                                         "cannot place the object",
                                         fileName.c_str(), what, transform->GetGameObjectPtr() != nullptr
                                                                     ? transform->GetGameObject().GetName()
                                                                     : transform->GetName()));
            }
            else if (dynamic_cast<Collider*>(object) != nullptr)
            {
                // A reason comes back only for a collider that has a game object, which the
                // message relies on when it asks for the name.
                const std::string why = WhyColliderCannotCollide(*object);
                if (!why.empty())
                    WarningString(Format("%s: the %s of '%s' cannot collide: %s", fileName.c_str(),
                                         object->GetClassName(),
                                         static_cast<Collider*>(object)->GetGameObject().GetName(), why.c_str()));
            }
        }
    }
}

// Checks and completes the content first, then writes the files in the order they were first
// mentioned. True only if every one was written.
bool DataFileBuilder::WriteAll(const std::string& folder)
{
    if (m_Refused)
        return false;
    WarnAboutWhatCannotWork();
    ListScriptAssemblies();
    bool all = true;
    // WriteFile stands left of && so that it runs even after a failure; the other way round, the
    // first failure would skip all remaining files.
    for (const std::string& fileName : m_FileOrder)
        all = WriteFile(fileName, folder) && all;
    return all;
}

// Sets up the object system, lets `describe` fill a builder, writes the result and takes the
// system down again. It destroys all objects at the end, so no pointer from `describe` may be used
// afterwards.
bool BuildDataFolder(const std::string& folder, const std::function<void(DataFileBuilder&)>& describe,
                     void (*registerMoreClasses)())
{
    BaseObjectManager::StaticInitialize();
    RegisterAllClasses();
    if (registerMoreClasses != nullptr)
        registerMoreClasses();
    // Comes after both registrations, so the caller's extra classes are initialized along with the
    // engine's.
    Object::InitializeAllClasses();

    bool written = false;
    {
        DataFileBuilder builder;
        try
        {
            describe(builder);
        }
        catch (const recipe::UnregisteredClass& unregistered)
        {
            // Turning the exception into a refusal lets the cleanup below run as after any other
            // build.
            builder.Refuse(unregistered.what());
        }
        // The folder is made only for content that is written, so a refused recipe leaves nothing behind.
        std::error_code error;
        // An existing folder is no error for create_directories.
        if (!builder.IsRefused())
            std::filesystem::create_directories(folder, error);
        // A second builder on the folder would write the same files under the first one's, a mixture of both.
        const int lock = error || builder.IsRefused() ? -1 : open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // LOCK_NB makes a second builder fail at once instead of waiting. A refused recipe has no
        // lock and passes on to WriteAll, which returns false for it.
        if (error)
            ErrorString(Format("Could not create the folder '%s': %s", folder.c_str(), error.message().c_str()));
        else if (lock >= 0 && flock(lock, LOCK_EX | LOCK_NB) != 0)
            ErrorString(Format("Another velto-data writes the folder '%s'; nothing was written: wait for it to end",
                               folder.c_str()));
        else
            written = builder.WriteAll(folder);
        // Closing the descriptor gives up the lock, so it has to wait until all files are written.
        if (lock >= 0)
            close(lock);
        // Lines the recipes printed on the way ("... is level 16") would otherwise read as content written.
        if (builder.IsRefused())
            ErrorString(Format("Nothing was written to '%s': the recipes asked for what the player cannot load",
                               folder.c_str()));
    }

    // The builder, which holds plain pointers to these objects, is already gone here. The list is
    // collected in full before the first object is destroyed.
    std::vector<Object*> objects;
    Object::FindObjectsOfType(kObjectClassID, &objects, false);
    for (Object* object : objects)
        DestroySingleObject(object);
    // Scripts the recipes ran may have left the builder's objects in class-wide statics.
    zx::ResetScriptImageStatics();
    // The teardown mirrors the setup: objects first, then their classes, then the object manager.
    Object::CleanupAllClasses();
    BaseObjectManager::StaticDestroy();
    return written;
}
