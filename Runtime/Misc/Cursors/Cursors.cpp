// The cursor registry: lazy creation, setting the default cursor, clean-up.
#include "Runtime/Misc/Cursors/Cursors.h"

#include "Runtime/BaseClasses/BaseObject.h"

namespace Cursors
{
namespace
{
CursorManager* s_Manager = nullptr;

CursorManager& Get()
{
    if (!s_Manager)
        s_Manager = new CursorManager();
    return *s_Manager;
}
}  // namespace

// The texture is remembered by instance ID, not by pointer. Default and current cursor are set
// together, and the changed flag marks the new state.
void InitializeCursors(Object* texture, const Vector2f& hotSpot)
{
    CursorManager& manager = Get();
    if (!texture)
        return;
    VeltoCursor cursor;
    cursor.slot = 0;
    cursor.textureInstanceID = texture->GetInstanceID();
    cursor.hotSpot = hotSpot;
    manager.defaultCursor = cursor;
    manager.currentCursor = cursor;
    manager.changed = true;
}

// Nulling the pointer makes a second clean-up harmless and lets a later InitializeCursors start
// with a fresh registry.
void CleanupCursors()
{
    delete s_Manager;
    s_Manager = nullptr;
}

CursorManager* GetCursorManagerPtr()
{
    return s_Manager;
}
}  // namespace Cursors
