// MeshRenderingSettings: the installed query.
#include "Runtime/Filters/Mesh/MeshRenderingSettings.h"

namespace
{
// Keeps one query pointer and calls it on each read without caching, so changed answers show at
// once.
MeshRenderingSettingsQuery s_Query = nullptr;
}

void SetMeshRenderingSettingsQuery(MeshRenderingSettingsQuery query)
{
    s_Query = query;
}

MeshRenderingSettings GetMeshRenderingSettings()
{
    return s_Query != nullptr ? s_Query() : MeshRenderingSettings();
}
