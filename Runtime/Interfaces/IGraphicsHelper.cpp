// IGraphicsHelper: the registered helper.
#include "Runtime/Interfaces/IGraphicsHelper.h"

// Keeps one program-wide pointer; setting another replaces it without deleting the helper held
// before.
static IGraphicsHelper* s_IGraphicsHelper = nullptr;

IGraphicsHelper* GetIGraphicsHelper()
{
    return s_IGraphicsHelper;
}

void SetIGraphicsHelper(IGraphicsHelper* helper)
{
    s_IGraphicsHelper = helper;
}
