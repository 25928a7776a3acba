// Placeholder script classes of the engine image: start-up finds every common class by name. A subsystem
// that brings a real class removes its line here. They hold no methods: a start-up lookup of one of their
// methods fails and says so, rather than finding a method that does nothing.
#include <vector>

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
};

// Classes whose bodies come with later subsystems (none at present).
const std::vector<PlaceholderClass> kPlaceholders;

} // namespace

void RegisterCommonPlaceholders()
{
    zx::Image* image = zx::GetImage(zx::kEngineImageName);
    zx::Class* engineObject = zx::ClassOf<Object>();
    zx::Class* root = zx::Core().object;
    for (const PlaceholderClass& p : kPlaceholders)
    {
        zx::Class* parent = p.engineObject ? engineObject : root;
        zx::Class* const klass = zx::NewClass(image, p.nameSpace, p.name, parent);
        klass->m_RawConstructor = parent->m_RawConstructor;
    }
}
} // namespace api
