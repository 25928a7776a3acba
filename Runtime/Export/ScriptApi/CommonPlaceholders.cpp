// Placeholder script classes and methods of the engine image: start-up finds every common class by
// name. A subsystem that brings a real class removes its line here.
#include <cstring>

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace api
{
namespace
{
struct PlaceholderClass
{
    const char* nameSpace;
    const char* name;
    bool engineObject; // derives from VeltoEngine.Object
    const char* methods[3];
};

// Classes whose bodies come with later subsystems.
const PlaceholderClass kPlaceholders[] = {
    {"VeltoEngine", "Event", false, {"Internal_MakeMasterEventCurrent"}},
    {"VeltoEngine", "GUIUtility", false, {"BeginGUI", "EndGUI"}},
    {"VeltoEngine", "GUI", false, {"CallWindowDelegate"}},
};

zx::Object* DoNothing(const zx::Method&, void*, void**) { return nullptr; }
} // namespace

void RegisterCommonPlaceholders()
{
    zx::Image* image = zx::GetImage(zx::kEngineImageName);
    zx::Class* engineObject = zx::ClassOf<Object>();
    zx::Class* root = zx::Core().object;
    for (const PlaceholderClass& p : kPlaceholders)
    {
        zx::Class* parent = p.engineObject ? engineObject : root;
        zx::Class* klass = zx::NewClass(image, p.nameSpace, p.name, parent);
        klass->m_RawConstructor = parent->m_RawConstructor;
        for (const char* name : p.methods)
        {
            if (!name)
                continue;
            zx::Method* m = new zx::Method();
            m->name = name;
            m->parent = klass;
            m->returnType = &zx::Core().voidClass->m_Type;
            m->flags = zx::kMethodPublic | zx::kMethodStatic;
            m->invoker = &DoNothing;
            klass->m_Methods.push_back(m);
        }
    }
}
} // namespace api
