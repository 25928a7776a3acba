// The runtime's registry of images and classes, object allocation and start-up state.
#include "Platform/Zentrix/Runtime.h"

#include <cstdlib>
#include <memory>
#include <mutex>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/Collector.h"
#include "Platform/Zentrix/Exception.h"
#include "Runtime/Utilities/LogAssert.h"

namespace zx
{

// Keeps the process-wide registry of images, classes and static reference fields, and builds
// objects, boxes and arrays on the collector's memory. Static ScriptImageRegistration objects only
// queue their callbacks; RegisterScriptImages later runs them in a fixed image order, and
// ResetScriptImageStatics walks that order backwards. Metadata is created under one recursive
// mutex, because the locked functions call each other.
const char* const kCorlibName = "mscorlib.dll";
const char* const kEngineImageName = "VeltoEngine.dll";
const char* const kEngineUIImageName = "VeltoEngine.UI.dll";
const char* const kFirstpassImageName = "Assembly-CSharp-firstpass.dll";
const char* const kGameImageName = "Assembly-CSharp.dll";

namespace
{
// Larger requests fail with OutOfMemoryException instead of reaching the system allocator.
constexpr size_t kMaxObjectBytes = size_t(1) << 31;

struct Registry
{
    // Images are held by pointer so that an Image* handed out earlier stays valid when the vector
    // grows.
    std::vector<std::unique_ptr<Image>> images;
    std::vector<Class*> classes;
    std::vector<Field*> staticReferences;
    RuntimeSettings settings;
    // Guards metadata creation: generic instances and array classes may be made on first use
    // from an attached thread.
    std::recursive_mutex metadataMutex;
};

Registry& GetRegistry()
{
    static Registry* s_Registry = new Registry(); // lives for the process, like the runtime
    return *s_Registry;
}

// Accepts both separators: "Managed/mscorlib.dll" and "mscorlib.dll" both give "mscorlib.dll".
std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

Image* FindImage(const std::string& fileName)
{
    std::lock_guard<std::recursive_mutex> lock(GetRegistry().metadataMutex);
    const std::string name = BaseName(fileName);
    for (const std::unique_ptr<Image>& image : GetRegistry().images)
        if (image->GetName() == name)
            return image.get();
    return nullptr;
}

Image* GetImage(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(GetRegistry().metadataMutex);
    // Finding an image ignores directories, but creating one below needs the bare name, matched
    // exactly against the known five.
    if (Image* image = FindImage(name))
        return image;
    const char* const known[] = {kCorlibName, kEngineImageName, kEngineUIImageName, kFirstpassImageName, kGameImageName};
    for (const char* k : known)
        if (name == k)
        {
            GetRegistry().images.push_back(std::make_unique<Image>(name));
            return GetRegistry().images.back().get();
        }
    AssertString("Unknown script image '" + name + "'");
    return nullptr;
}

Image* GetCorlib()
{
    // Registration has to come first, since FindImage returns null for an image nobody has created
    // yet.
    EnsureCoreLibrary();
    return FindImage(kCorlibName);
}

Class* NewClass(Image* image, const std::string& nameSpace, const std::string& name, Class* parent)
{
    std::lock_guard<std::recursive_mutex> lock(GetRegistry().metadataMutex);
    Class* klass = new Class();
    klass->m_Name = name;
    klass->m_Namespace = nameSpace;
    klass->m_Image = image;
    klass->m_Parent = parent;
    klass->m_Type = Type{kTypeClass, klass, false};
    klass->m_ByRefType = Type{kTypeClass, klass, true};
    // The parent's size, reference offsets and hooks are taken over once, at this point, so a
    // parent must be fully laid out before its subclasses are made. The raw constructor is not
    // taken over: until the new class gets its own, AllocateObject refuses it.
    if (parent)
    {
        klass->m_InstanceSize = parent->m_InstanceSize;
        klass->m_ReferenceOffsets = parent->m_ReferenceOffsets;
        klass->m_NullLike = parent->m_NullLike;
        klass->m_ExtraReferences = parent->m_ExtraReferences;
        klass->m_Finalizer = parent->m_Finalizer;
    }
    if (image)
        image->AddClass(klass);
    GetRegistry().classes.push_back(klass);
    return klass;
}

Class* NewGenericInstance(Class* definition, const std::vector<Class*>& arguments, Class* parent)
{
    // The null image keeps the instance out of the image's class list, though it still enters the
    // registry; the definition's image is set afterwards. No earlier instance with the same
    // arguments is looked up, so each call makes a new class.
    Class* klass = NewClass(nullptr, definition->m_Namespace, definition->m_Name, parent);
    klass->m_Image = definition->m_Image;
    klass->m_GenericDefinition = definition;
    klass->m_GenericArguments = arguments;
    klass->m_Type.code = kTypeGenericInst;
    klass->m_ByRefType.code = kTypeGenericInst;
    return klass;
}

// Returns the live list without the lock, so no class may be created while a caller walks it.
// CopyAllClasses gives a snapshot taken under the lock.
const std::vector<Class*>& AllClasses() { return GetRegistry().classes; }

std::vector<Class*> CopyAllClasses()
{
    std::lock_guard<std::recursive_mutex> lock(GetRegistry().metadataMutex);
    return GetRegistry().classes;
}

void AddStaticReference(Field* field)
{
    std::lock_guard<std::recursive_mutex> lock(GetRegistry().metadataMutex);
    GetRegistry().staticReferences.push_back(field);
}

std::vector<Field*> CopyStaticReferences()
{
    std::lock_guard<std::recursive_mutex> lock(GetRegistry().metadataMutex);
    return GetRegistry().staticReferences;
}
const std::vector<Field*>& StaticReferences() { return GetRegistry().staticReferences; }

RuntimeSettings& Settings() { return GetRegistry().settings; }

// ---- Objects ----------------------------------------------------------------------------------

void* Heap::AllocateRaw(Class* klass, size_t size)
{
    // The class is not stored here; callers set it once the object has been constructed in this
    // memory.
    void* memory = Collector::Allocate(size);
    if (!memory)
        ThrowOutOfMemory();
    (void)klass;
    return memory;
}

Object* Heap::AllocateObject(Class* klass)
{
    if (!klass || !klass->m_RawConstructor)
    {
        AssertString("Cannot create an object of class '" + (klass ? klass->FullName() : std::string("<unregistered>")) + "'");
        Throw<InvalidOperationException>("Cannot create an instance of an abstract or unregistered class.");
    }
    RuntimeScope scope; // no collection between the allocation and the class being set
    void* memory = AllocateRaw(klass, klass->m_InstanceSize);
    Object* object = klass->m_RawConstructor(memory);
    // Set after the raw constructor, which leaves the header's class unassigned.
    object->m_Class = klass;
    return object;
}

size_t Heap::GetObjectCount() { return Collector::GetObjectCount(); }

Object* BoxRaw(Class* valueClass, const void* payload)
{
    Object* box = Heap::AllocateObject(valueClass);
    // The box has the value's own class, which Unbox compares by pointer. The payload must supply
    // m_ValueSize bytes; a four-byte value fills bytes 16 to 19.
    std::memcpy(reinterpret_cast<char*>(box) + kObjectHeaderSize, payload, valueClass->m_ValueSize);
    return box;
}

void ThrowOutOfMemory()
{
    // Made up front: when memory has run out, making the exception could fail too.
    static Exception* s_OutOfMemory = [] {
        static Exception* s_Made = New<OutOfMemoryException>().Get();
        // No script object refers to this exception, so the static pointer itself is made a root.
        // Each later call throws the same object again.
        Collector::AddGlobalRoot(reinterpret_cast<Object* const*>(&s_Made));
        return s_Made;
    }();
    throw ScriptException(s_OutOfMemory);
}

// ---- Arrays -----------------------------------------------------------------------------------

void ThrowIndexOutOfRange() { Throw<IndexOutOfRangeException>(); }

// Gives one class per element class and rank, cached on the element at index rank - 1, so array
// classes can be compared by pointer. A missing element class or a rank below 1 gives null.
Class* ArrayBase::GetArrayClass(Class* elementClass, int rank)
{
    if (!elementClass || rank < 1)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(GetRegistry().metadataMutex);
    std::vector<Class*>& slots = elementClass->m_ArrayClasses;
    if (slots.size() < static_cast<size_t>(rank))
        slots.resize(static_cast<size_t>(rank), nullptr);
    Class*& slot = slots[static_cast<size_t>(rank - 1)];
    if (!slot)
    {
        // The name holds rank - 1 commas: an element "Int32" gives "Int32[]" for rank 1 and
        // "Int32[,,]" for rank 3.
        Class* klass = NewClass(nullptr, elementClass->m_Namespace, elementClass->m_Name + (rank == 1 ? "[]" : "[" + std::string(static_cast<size_t>(rank - 1), ',') + "]"), Core().array);
        klass->m_Image = elementClass->m_Image;
        klass->m_ElementClass = elementClass;
        klass->m_Rank = rank;
        // Covers the header only; Create adds the space for the elements.
        klass->m_InstanceSize = kArrayHeaderSize;
        klass->m_Flags |= kClassSealed;
        klass->m_Type.code = klass->m_ByRefType.code = rank == 1 ? kTypeSzArray : kTypeArray;
        slot = klass;
    }
    return slot;
}

ArrayBase* ArrayBase::Create(Class* arrayClass, int32_t length)
{
    // Must precede the conversion to size_t, which would turn a negative length into a huge one.
    if (length < 0)
        Throw<OverflowException>();
    Class* elementClass = arrayClass->m_ElementClass;
    const size_t bytes = kArrayHeaderSize + static_cast<size_t>(length) * elementClass->ElementSize();
    // For example, 268435456 elements of eight bytes take exactly 2^31 bytes, so the header pushes
    // them over the limit.
    if (bytes > kMaxObjectBytes)
        ThrowOutOfMemory();
    // As in AllocateObject, no collection may meet the memory before its class is set.
    RuntimeScope scope;
    void* memory = Heap::AllocateRaw(arrayClass, bytes);
    ArrayBase* array = static_cast<ArrayBase*>(arrayClass->m_RawConstructor ? arrayClass->m_RawConstructor(memory)
                                                                            : new (memory) ArrayBase());
    Heap::SetClass(array, arrayClass);
    array->m_Length = static_cast<uintptr_t>(length);
    return array;
}

namespace
{
struct PendingImage
{
    const char* imageName;
    void (*registerClasses)();
    void (*resetStatics)();
    bool done;
};
// Five images, each in one library at most; room for a few more keeps a stray second entry harmless.
constexpr int kMaxPendingImages = 16;
// This array and its count are zeroed before static constructors run, so registrations from other
// source files can use them in whatever order those constructors come.
PendingImage s_PendingImages[kMaxPendingImages];
int s_PendingImageCount = 0;

// The images in registration order (the names live in another file: read when called, not at start-up).
constexpr int kImageCount = 5;
const char* ImageInOrder(int index)
{
    const char* const order[kImageCount] = {kCorlibName, kEngineImageName, kEngineUIImageName, kFirstpassImageName,
                                            kGameImageName};
    return order[index];
}
} // namespace

ScriptImageRegistration::ScriptImageRegistration(const char* imageName, void (*registerClasses)(),
                                                 void (*resetStatics)())
{
    // Only queues the entry, because other static objects may not be constructed yet; entries
    // beyond the array's capacity are not stored.
    if (s_PendingImageCount < kMaxPendingImages)
        s_PendingImages[s_PendingImageCount++] = {imageName, registerClasses, resetStatics, false};
}

void ResetScriptImageStatics()
{
    // Later images go first, so the game's statics are reset before those of the core library.
    // Only images already registered take part, and they stay marked as done, so a reset does not
    // lead to a second registration.
    for (int order = kImageCount - 1; order >= 0; --order)
        for (int i = s_PendingImageCount - 1; i >= 0; --i)
        {
            const PendingImage& pending = s_PendingImages[i];
            if (pending.done && pending.resetStatics != nullptr && std::string(pending.imageName) == ImageInOrder(order))
                pending.resetStatics();
        }
}

void RegisterScriptImages()
{
    // The outer loop fixes the order, core library first and game last, however the entries were
    // queued. Names are compared as text, since equal names may have different addresses. Repeated
    // calls run only entries not yet done.
    for (int order = 0; order < kImageCount; ++order)
        for (int i = 0; i < s_PendingImageCount; ++i)
        {
            const char* image = ImageInOrder(order);
            PendingImage& pending = s_PendingImages[i];
            if (!pending.done && std::string(pending.imageName) == image)
            {
                // Marked before the call, so a nested call from within registerClasses skips this
                // entry instead of running it again.
                pending.done = true;
                pending.registerClasses();
            }
        }
}

} // namespace zx
