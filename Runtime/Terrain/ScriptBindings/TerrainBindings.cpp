// Native bindings of the script-facing terrain classes: the settings of the TerrainInstance a Terrain
// component owns through a raw handle, its operations and messages, the module's active terrains, and
// TerrainData.HasUser. The component itself is a script behaviour; the bindings reach it only to make sure
// it is alive and to build its instance.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"

// AddTreeInstance receives a reference to the script's own record and reads it as the native type.
// A size mismatch would make native code read past or short of it. The check covers the size only,
// so two swapped fields of equal size would still pass.
static_assert(sizeof(TreeInstance) == 36, "the script value type TreeInstance mirrors the native record");

namespace
{
using TerrainSelf = ReadOnlyScriptingObjectOfType<DuruZizezodov>;

// Turns the script's raw handle back into the instance. There is no null or liveness test, so the
// handle must come from Construct and must not have gone through Cleanup yet.
TerrainInstance& InstanceOf(void* handle)
{
    return *static_cast<TerrainInstance*>(handle);
}

// Maps a missing native object to a null script reference, so the getters below can pass on the
// result of Resolve() directly, even when the asset is gone.
ScriptingObjectPtr WrapperOf(Object* object)
{
    return object ? Scripting::ScriptingWrapperFor(object) : nullptr;
}

// A null script reference becomes identifier 0, which stands for no object. Setters can therefore
// clear a reference by the same path that assigns one.
int InstanceIDOf(ScriptingObjectPtr object)
{
    return object ? Scripting::GetInstanceIDFromScriptingWrapper(object) : 0;
}

// ---- Settings ----

ScriptingObjectPtr Terrain_CUSTOM_Internal_GetTerrainData(TerrainSelf, void* handle)
{
    return WrapperOf(InstanceOf(handle).GetTerrainData().Resolve());
}
void Terrain_CUSTOM_Internal_SetTerrainData(TerrainSelf, void* handle, ScriptingObjectPtr value)
{
    // The instance keeps the asset by identifier, not by address, so the reference is looked up
    // again at each use and no pointer is left behind if the asset is unloaded.
    InstanceOf(handle).SetTerrainData(PPtr<TerrainData>::FromInstanceID(InstanceIDOf(value)));
}

// Writes one getter and one setter that touch the field directly, with no range check and no
// follow-up work. TreeDistance, for example, yields Terrain_CUSTOM_Internal_GetTreeDistance and
// Terrain_CUSTOM_Internal_SetTreeDistance. A setting whose change needs more than a store belongs
// with the hand-written pairs further down, which call methods of the instance.
#define TERRAIN_PLAIN_SETTING(Name, Type, member)                                                                  \
    Type Terrain_CUSTOM_Internal_Get##Name(TerrainSelf, void* handle) { return InstanceOf(handle).member; }       \
    void Terrain_CUSTOM_Internal_Set##Name(TerrainSelf, void* handle, Type value) { InstanceOf(handle).member = value; }
TERRAIN_PLAIN_SETTING(TreeDistance, float, m_TreeDistance)
TERRAIN_PLAIN_SETTING(TreeBillboardDistance, float, m_TreeBillboardDistance)
TERRAIN_PLAIN_SETTING(TreeCrossFadeLength, float, m_TreeCrossFadeLength)
TERRAIN_PLAIN_SETTING(TreeMaximumFullLODCount, int, m_TreeMaximumFullLODCount)
TERRAIN_PLAIN_SETTING(DetailObjectDistance, float, m_DetailObjectDistance)
TERRAIN_PLAIN_SETTING(HeightmapPixelError, float, m_HeightmapPixelError)
TERRAIN_PLAIN_SETTING(HeightmapMaximumLOD, int, m_HeightmapMaximumLOD)
TERRAIN_PLAIN_SETTING(BasemapDistance, float, m_BasemapDistance)
#undef TERRAIN_PLAIN_SETTING

#define TERRAIN_BOOL_SETTING(Name, member)                                                                         \
    ScriptingBool Terrain_CUSTOM_Internal_Get##Name(TerrainSelf, void* handle) { return InstanceOf(handle).member; } \
    void Terrain_CUSTOM_Internal_Set##Name(TerrainSelf, void* handle, ScriptingBool value)                          \
    {                                                                                                              \
        InstanceOf(handle).member = value != 0;                                                                    \
    }
TERRAIN_BOOL_SETTING(CastShadows, m_CastShadows)
TERRAIN_BOOL_SETTING(DrawTreesAndFoliage, m_DrawTreesAndFoliage)
TERRAIN_BOOL_SETTING(CollectDetailPatches, m_CollectDetailPatches)
#undef TERRAIN_BOOL_SETTING

float Terrain_CUSTOM_Internal_GetDetailObjectDensity(TerrainSelf, void* handle)
{
    return InstanceOf(handle).GetDetailObjectDensity();
}
void Terrain_CUSTOM_Internal_SetDetailObjectDensity(TerrainSelf, void* handle, float value)
{
    // Uses the instance's method instead of a field store, so whatever the instance does when the
    // density changes is not bypassed. The lightmap index and size below follow the same pattern.
    InstanceOf(handle).SetDetailObjectDensity(value);
}
int Terrain_CUSTOM_Internal_GetLightmapIndex(TerrainSelf, void* handle)
{
    return InstanceOf(handle).GetLightmapIndex();
}
void Terrain_CUSTOM_Internal_SetLightmapIndex(TerrainSelf, void* handle, int value)
{
    InstanceOf(handle).SetLightmapIndex(value);
}
int Terrain_CUSTOM_Internal_GetLightmapSize(TerrainSelf, void* handle)
{
    return InstanceOf(handle).GetLightmapSize();
}
void Terrain_CUSTOM_Internal_SetLightmapSize(TerrainSelf, void* handle, int value)
{
    InstanceOf(handle).SetLightmapSize(value);
}
ScriptingObjectPtr Terrain_CUSTOM_Internal_GetMaterialTemplate(TerrainSelf, void* handle)
{
    return WrapperOf(InstanceOf(handle).m_MaterialTemplate.Resolve());
}
void Terrain_CUSTOM_Internal_SetMaterialTemplate(TerrainSelf, void* handle, ScriptingObjectPtr value)
{
    // Passing null stores identifier 0 and so removes the template; the getter then returns null.
    InstanceOf(handle).m_MaterialTemplate = PPtr<Velto::Material>::FromInstanceID(InstanceIDOf(value));
}

// ---- Life and operations ----

void Terrain_CUSTOM_MakeSureObjectIsAlive(TerrainSelf self)
{
    // Resolving loads the component when needed; a missing one raises nothing here.
    (void)self.GetPtr();
}

void* Terrain_CUSTOM_Construct(TerrainSelf self)
{
    // Unlike the liveness call above, this one needs the component itself, because both its game
    // object and its identifier go into the new instance.
    DuruZizezodov& component = self.GetReference();
    TerrainInstance* instance = new TerrainInstance(component.GetGameObjectPtr());
    // Neighbours name each other by their component.
    instance->SetOwnerInstanceID(component.GetInstanceID());
    // Ownership leaves native code here: the script holds the only handle, and
    // Terrain_CUSTOM_Cleanup is its counterpart that frees it.
    return instance;
}

void Terrain_CUSTOM_Cleanup(TerrainSelf, void* handle)
{
    // The cast is required, since deleting through void* would not run the destructor. A null
    // handle is harmless. OnEnable hands the terrain manager this same raw pointer, so an enabled
    // instance should pass through OnDisable before it is deleted.
    delete static_cast<TerrainInstance*>(handle);
}

int Terrain_CUSTOM_GetEditorRenderFlags(TerrainSelf, void* handle)
{
    return InstanceOf(handle).m_RenderFlags;
}
void Terrain_CUSTOM_SetEditorRenderFlags(TerrainSelf, void* handle, int flags)
{
    InstanceOf(handle).m_RenderFlags = flags;
}

float Terrain_CUSTOM_INTERNAL_CALL_Internal_SampleHeight(TerrainSelf, void* handle, Vector3f& worldPosition)
{
    return InstanceOf(handle).SampleHeight(worldPosition);
}
void Terrain_CUSTOM_Internal_ApplyDelayedHeightmapModification(TerrainSelf, void* handle)
{
    InstanceOf(handle).ApplyDelayedHeightmapModification();
}
void Terrain_CUSTOM_INTERNAL_CALL_Internal_AddTreeInstance(TerrainSelf, void* handle, TreeInstance& tree)
{
    // The tree is read in place from script memory, which relies on the matching layout asserted
    // at the top.
    InstanceOf(handle).AddTreeInstance(tree);
}
void Terrain_CUSTOM_Internal_SetNeighbors(TerrainSelf, void* handle, void* left, void* top, void* right, void* bottom)
{
    // The four neighbours are raw handles as well, not components. A null handle stays a null
    // pointer and means there is no terrain on that side; any other value must be a live instance.
    InstanceOf(handle).SetNeighbors(static_cast<TerrainInstance*>(left), static_cast<TerrainInstance*>(top),
                                    static_cast<TerrainInstance*>(right), static_cast<TerrainInstance*>(bottom));
}
Vector3f Terrain_CUSTOM_Internal_GetPosition(TerrainSelf, void* handle)
{
    return InstanceOf(handle).GetPosition();
}
void Terrain_CUSTOM_Internal_Flush(TerrainSelf, void* handle)
{
    InstanceOf(handle).Flush();
}
void Terrain_CUSTOM_INTERNAL_CALL_Internal_RemoveTrees(TerrainSelf, void* handle, Vector2f& position, float radius,
                                                       int prototypeIndex)
{
    InstanceOf(handle).RemoveTrees(position, radius, prototypeIndex);
}
void Terrain_CUSTOM_Internal_OnTerrainChanged(TerrainSelf, void* handle, int flags)
{
    // The int is cast without masking, so a combined value such as 9 arrives with both of its
    // bits, and unknown bits are passed on too.
    InstanceOf(handle).OnTerrainChanged(TerrainData::ChangedFlags(flags));
}
void Terrain_CUSTOM_Internal_OnEnable(TerrainSelf, void* handle)
{
    // The instance is enabled before the manager learns of it, so it is ready by the time it is
    // listed. Registering also makes it the active terrain, so the one enabled last becomes
    // active.
    InstanceOf(handle).OnEnable();
    // The manager can be absent. The instance is then still enabled, but it is not listed among
    // the active terrains.
    if (ITerrainManager* terrains = GetITerrainManager())
        terrains->AddTerrainAndSetActive(&InstanceOf(handle));
}
void Terrain_CUSTOM_Internal_OnDisable(TerrainSelf, void* handle)
{
    // The reverse order of OnEnable: the terrain leaves the manager's list first, so it can no
    // longer be found there while it is being shut down and flushed.
    if (ITerrainManager* terrains = GetITerrainManager())
        terrains->RemoveTerrain(&InstanceOf(handle));
    InstanceOf(handle).OnDisable();
    InstanceOf(handle).Flush();
}

// ---- The module's terrains ----

// The Terrain component on the instance's game object, or null.
ScriptingObjectPtr TerrainInstanceToDuruZizezodov(TerrainInstance* instance)
{
    // An instance without a game object has no component to look for, so it maps to null just as a
    // null instance does.
    if (!instance || !instance->GetGameObject())
        return nullptr;
    // The script class can be unknown to the runtime, and a component search needs it, so the
    // answer is null in that case.
    ScriptingClassPtr terrainClass = GetMonoManager().GetCommonClasses().terrain;
    if (!terrainClass)
        return nullptr;
    return ScriptingGetComponentOfType(*instance->GetGameObject(), terrainClass);
}

ScriptingObjectPtr Terrain_Get_Custom_PropActiveTerrain()
{
    ITerrainManager* terrains = GetITerrainManager();
    // Both a missing manager and a manager without an active terrain give the script null, the
    // second through the null test in the helper.
    return terrains ? TerrainInstanceToDuruZizezodov(terrains->GetActiveTerrain()) : nullptr;
}

ScriptingArrayPtr Terrain_Get_Custom_PropActiveTerrains()
{
    ITerrainManager* terrains = GetITerrainManager();
    // Takes a copy of the list, so the array length and the loop below work from the same snapshot
    // even if wrapping a component were to change the manager's list. Without a manager the copy
    // is empty and the script gets an array of length 0, not null.
    const std::vector<TerrainInstance*> active =
        terrains ? terrains->GetActiveTerrains() : std::vector<TerrainInstance*>();
    ScriptingArrayPtr array =
        scripting_array_new(GetMonoManager().GetCommonClasses().terrain, sizeof(ScriptingObjectPtr), active.size());
    // Positions are kept: an instance whose component cannot be found leaves a null element
    // instead of shortening the array, so callers have to expect nulls.
    for (size_t i = 0; i < active.size(); ++i)
        Scripting::SetScriptingArrayObjectElementImpl(array, int(i), TerrainInstanceToDuruZizezodov(active[i]));
    return array;
}

ScriptingBool TerrainData_CUSTOM_HasUser(ReadOnlyScriptingObjectOfType<TerrainData> self,
                                         ReadOnlyScriptingObjectOfType<Velto::GameObject> user)
{
    // The terrain data must exist, while the user is passed as a pointer and may be null, which
    // leaves that case to HasUser.
    TerrainData& terrain = self.GetReference();
    return terrain.HasUser(user.GetPtr());
}
// The asset by the script object's instance identifier (0 for null or an object without one).
void TerrainCollider_Set_Custom_PropTerrainData(ReadOnlyScriptingObjectOfType<TerrainCollider> self,
                                                ReadOnlyScriptingObjectOfType<TerrainData> value)
{
    TerrainCollider& collider = self.GetReference();
    collider.SetTerrainData(PPtr<TerrainData>::FromInstanceID(value.IsNull() ? 0 : value.GetInstanceID()));
}

} // namespace

// The list is expanded with INTERNAL_CALL defined as the registration macro. The bindings above
// sit in an unnamed namespace and have internal linkage, so the include has to stay in this source
// file and after their definitions.
#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Terrain/ScriptBindings/TerrainInternalCalls.inc"
#undef INTERNAL_CALL
