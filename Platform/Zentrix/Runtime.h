// The runtime's registry: images, classes (every registered class, in order), the class
// library's well-known classes, static fields and start-up state.
#pragma once

#include <string>
#include <vector>

#include "Platform/Zentrix/Metadata.h"

namespace zx
{

// The class library's classes the runtime itself needs.
struct CoreClasses
{
    Class* object = nullptr;
    Class* valueType = nullptr;
    Class* enumBase = nullptr;
    Class* voidClass = nullptr;
    Class* boolean = nullptr;
    Class* charClass = nullptr;
    Class* sbyte = nullptr;
    Class* byte = nullptr;
    Class* int16 = nullptr;
    Class* uint16 = nullptr;
    Class* int32 = nullptr;
    Class* uint32 = nullptr;
    Class* int64 = nullptr;
    Class* uint64 = nullptr;
    Class* single = nullptr;
    Class* doubleClass = nullptr;
    Class* intPtr = nullptr;
    Class* string = nullptr;
    Class* array = nullptr;
    Class* systemType = nullptr;
    Class* attribute = nullptr;
    Class* delegate = nullptr;
    Class* multicastDelegate = nullptr;
    Class* serializable = nullptr;
    // Field attributes of the describe blocks.
    Class* serializeField = nullptr;
    Class* hideInInspector = nullptr;
    Class* formerlySerializedAs = nullptr;
};
const CoreClasses& Core();

extern const char* const kCorlibName;          // "mscorlib.dll"
extern const char* const kEngineImageName;     // "VeltoEngine.dll"
extern const char* const kEngineUIImageName;   // "VeltoEngine.UI.dll"
extern const char* const kFirstpassImageName;  // "Assembly-CSharp-firstpass.dll"
extern const char* const kGameImageName;       // "Assembly-CSharp.dll"

Image* GetCorlib();
// The image of that file name (a folder before the name is ignored), or null.
Image* FindImage(const std::string& fileName);
// The image of that name, made on first use; only the five script image names are accepted.
Image* GetImage(const std::string& name);

// Makes a class record in an image (null image: not found by name, as for generic instances and
// array classes). The parent's reference offsets are inherited.
Class* NewClass(Image* image, const std::string& nameSpace, const std::string& name, Class* parent);
// Every class made so far, in creation order.
const std::vector<Class*>& AllClasses();
// The same, copied under the registry's lock (for walks that may meet registration on another thread).
std::vector<Class*> CopyAllClasses();
// Creates the classes of a generic instance (name of the definition, image of the definition).
Class* NewGenericInstance(Class* definition, const std::vector<Class*>& arguments, Class* parent);

// Static fields that hold references (roots for the collector).
void AddStaticReference(Field* field);
const std::vector<Field*>& StaticReferences();
std::vector<Field*> CopyStaticReferences();

// A script image's class registration, entered by one static object in the image's library so that the
// engine never names the script-facing code. Entering only stores the function (no allocation: it runs
// before the memory manager exists); RegisterScriptImages runs each stored function once, in the order of
// the image names above, when the script host starts. `resetStatics`, when given, clears the image's
// class-wide statics (the references and caches its classes keep between calls).
class ScriptImageRegistration
{
public:
    ScriptImageRegistration(const char* imageName, void (*registerClasses)(), void (*resetStatics)() = nullptr);
};
void RegisterScriptImages();
// Runs the `resetStatics` of every image registered so far, the game's first and the class library's last
// (the reverse of the registration order): the runtime's clean-up calls it once the objects are gone, so
// that a later start in the same process finds the statics as a first start does. The classes stay
// registered; an image never registered still has the statics it started with.
void ResetScriptImageStatics();

// Start-up state.
struct RuntimeSettings
{
    std::string domainName;
    std::string configDir;
    std::vector<std::string> arguments;
    std::string baseFolder;
    int unhandledExceptionPolicy = 0;
    bool started = false;
};
RuntimeSettings& Settings();

} // namespace zx
