// The cursor registry: the project's default and current mouse cursor (a texture and a hot spot),
// created on first use and released at engine shutdown.
#pragma once

#include <map>

#include "Runtime/Math/Vector2.h"

class Object;

namespace Cursors
{
struct VeltoCursor
{
    int slot = 0;
    int textureInstanceID = 0;
    Vector2f hotSpot;
};

struct CursorManager
{
    VeltoCursor defaultCursor;
    VeltoCursor currentCursor;
    bool changed = false;
    // Per device texture cursor data; nothing fills it in this system.
    std::map<unsigned int, void*> cache;
};

// With a null texture only creates the registry; otherwise sets the default and current cursor.
void InitializeCursors(Object* texture, const Vector2f& hotSpot);
void CleanupCursors();
// The registry, or null before the first use and after clean-up.
CursorManager* GetCursorManagerPtr();
}  // namespace Cursors
