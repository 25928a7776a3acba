// The script-facing terrain classes: stubs of their internal calls, the Terrain component's properties
// (the stored field is the authority: a read that finds the native copy different pushes the field again)
// and its registration.
#include "Runtime/Terrain/ScriptApi/TerrainClasses.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
// Makes a getter and a setter stub for one setting. TreeDistance with "System.Single" gives
// s_TerrainGetTreeDistance and s_TerrainSetTreeDistance, whose signature ends in
// "(System.IntPtr,System.Single)". The IntPtr is the native handle. The property macros further
// down paste the same Name into these identifiers, so a name must be spelled alike in both places.
#define TERRAIN_SETTING_CALLS(Name, Type)                                                                           \
    ScriptCall s_TerrainGet##Name("VeltoEngine.Terrain::Internal_Get" #Name "(System.IntPtr)");                  \
    ScriptCall s_TerrainSet##Name("VeltoEngine.Terrain::Internal_Set" #Name "(System.IntPtr," Type ")");
TERRAIN_SETTING_CALLS(TerrainData, "VeltoEngine.TerrainData")
TERRAIN_SETTING_CALLS(TreeDistance, "System.Single")
TERRAIN_SETTING_CALLS(TreeBillboardDistance, "System.Single")
TERRAIN_SETTING_CALLS(TreeCrossFadeLength, "System.Single")
TERRAIN_SETTING_CALLS(TreeMaximumFullLODCount, "System.Int32")
TERRAIN_SETTING_CALLS(DetailObjectDistance, "System.Single")
TERRAIN_SETTING_CALLS(DetailObjectDensity, "System.Single")
TERRAIN_SETTING_CALLS(HeightmapPixelError, "System.Single")
TERRAIN_SETTING_CALLS(HeightmapMaximumLOD, "System.Int32")
TERRAIN_SETTING_CALLS(BasemapDistance, "System.Single")
TERRAIN_SETTING_CALLS(LightmapIndex, "System.Int32")
TERRAIN_SETTING_CALLS(LightmapSize, "System.Int32")
TERRAIN_SETTING_CALLS(CastShadows, "System.Boolean")
TERRAIN_SETTING_CALLS(MaterialTemplate, "VeltoEngine.Material")
TERRAIN_SETTING_CALLS(DrawTreesAndFoliage, "System.Boolean")
TERRAIN_SETTING_CALLS(CollectDetailPatches, "System.Boolean")
#undef TERRAIN_SETTING_CALLS

ScriptCall s_TerrainMakeSureObjectIsAlive("VeltoEngine.Terrain::MakeSureObjectIsAlive()");
// Takes no handle because it produces the one the handle-based calls need.
ScriptCall s_TerrainConstruct("VeltoEngine.Terrain::Construct()");
ScriptCall s_TerrainCleanup("VeltoEngine.Terrain::Cleanup(System.IntPtr)");
ScriptCall s_TerrainGetEditorRenderFlags("VeltoEngine.Terrain::GetEditorRenderFlags(System.IntPtr)");
ScriptCall s_TerrainSetEditorRenderFlags("VeltoEngine.Terrain::SetEditorRenderFlags(System.IntPtr,VeltoEngine.TerrainRenderFlags)");
// The INTERNAL_CALL_ signatures list the Terrain explicitly and take structs by reference, marked
// by the & in the text, so the function type used at the call must take a Vector3& as well.
ScriptCall s_TerrainSampleHeight(
    "VeltoEngine.Terrain::INTERNAL_CALL_Internal_SampleHeight(VeltoEngine.Terrain,System.IntPtr,VeltoEngine.Vector3&)");
ScriptCall s_TerrainApplyDelayed("VeltoEngine.Terrain::Internal_ApplyDelayedHeightmapModification(System.IntPtr)");
ScriptCall s_TerrainAddTreeInstance("VeltoEngine.Terrain::INTERNAL_CALL_Internal_AddTreeInstance(VeltoEngine.Terrain,"
                                    "System.IntPtr,VeltoEngine.TreeInstance&)");
// Five handles of the same type: the terrain itself, then left, top, right and bottom. Nothing in
// the types would reveal a swapped pair, so the order must be kept as SetNeighbors passes it.
ScriptCall s_TerrainSetNeighbors("VeltoEngine.Terrain::Internal_SetNeighbors(System.IntPtr,System.IntPtr,System.IntPtr,"
                                 "System.IntPtr,System.IntPtr)");
ScriptCall s_TerrainGetPosition("VeltoEngine.Terrain::Internal_GetPosition(System.IntPtr)");
ScriptCall s_TerrainFlush("VeltoEngine.Terrain::Internal_Flush(System.IntPtr)");
ScriptCall s_TerrainRemoveTrees("VeltoEngine.Terrain::INTERNAL_CALL_Internal_RemoveTrees(VeltoEngine.Terrain,System.IntPtr,"
                                "VeltoEngine.Vector2&,System.Single,System.Int32)");
ScriptCall s_TerrainOnTerrainChanged(
    "VeltoEngine.Terrain::Internal_OnTerrainChanged(System.IntPtr,VeltoEngine.TerrainChangedFlags)");
ScriptCall s_TerrainOnEnable("VeltoEngine.Terrain::Internal_OnEnable(System.IntPtr)");
ScriptCall s_TerrainOnDisable("VeltoEngine.Terrain::Internal_OnDisable(System.IntPtr)");
// This call and the next are static, so they are invoked with no object and no handle.
ScriptCall s_TerrainActiveTerrain("VeltoEngine.Terrain::get_activeTerrain()");
ScriptCall s_TerrainActiveTerrains("VeltoEngine.Terrain::get_activeTerrains()");
ScriptCall s_TerrainDataHasUser("VeltoEngine.TerrainData::HasUser(VeltoEngine.GameObject)");
ScriptCall s_TerrainColliderSetTerrainData("VeltoEngine.TerrainCollider::set_terrainData(VeltoEngine.TerrainData)");

// Shapes shared by the handle-based calls: the script object, the native handle, then for a setter
// the value. T must fit the type named in the stub's signature; here System.Boolean travels as
// uint8_t and enums as int32_t.
template<class T>
using GetOf = T (*)(zx::Object*, void*);
template<class T>
using SetOf = void (*)(zx::Object*, void*, T);
} // namespace

// ---- Handle ----

void Terrain::MakeSureObjectIsAlive()
{
    s_TerrainMakeSureObjectIsAlive.Get<void (*)(zx::Object*)>()(this);
}

// Returns the new handle without storing it; get_InstanceObject keeps it in m_TerrainInstance.
void* Terrain::Construct()
{
    return s_TerrainConstruct.Get<void* (*)(zx::Object*)>()(this);
}

// Releases the handle it is given but leaves m_TerrainInstance alone, so the caller must clear
// that field, as OnDestroy does.
void Terrain::Cleanup(void* terrainInstance)
{
    s_TerrainCleanup.Get<void (*)(zx::Object*, void*)>()(this, terrainInstance);
}

// Creates the native instance on first use and fills it from the stored fields. Nearly every
// operation below reaches the handle through here, so even a plain property read can create the
// instance. A new stored setting needs a push here too, otherwise a fresh instance keeps its own
// default until that property is next read or written.
void* Terrain::get_InstanceObject()
{
    // Runs before the early return, so the check is made even when a handle already exists.
    MakeSureObjectIsAlive();
    if (m_TerrainInstance)
        return m_TerrainInstance;
    // Stored before the pushes, so a nested call to this getter during them would return this
    // handle instead of constructing a second one.
    m_TerrainInstance = Construct();
    void* h = m_TerrainInstance;
    s_TerrainSetTerrainData.Get<SetOf<zx::Object*>>()(this, h, m_TerrainData.GetObject());
    s_TerrainSetTreeDistance.Get<SetOf<float>>()(this, h, m_TreeDistance);
    s_TerrainSetTreeBillboardDistance.Get<SetOf<float>>()(this, h, m_TreeBillboardDistance);
    s_TerrainSetTreeCrossFadeLength.Get<SetOf<float>>()(this, h, m_TreeCrossFadeLength);
    s_TerrainSetTreeMaximumFullLODCount.Get<SetOf<int32_t>>()(this, h, m_TreeMaximumFullLODCount);
    s_TerrainSetDetailObjectDistance.Get<SetOf<float>>()(this, h, m_DetailObjectDistance);
    s_TerrainSetDetailObjectDensity.Get<SetOf<float>>()(this, h, m_DetailObjectDensity);
    s_TerrainSetHeightmapPixelError.Get<SetOf<float>>()(this, h, m_HeightmapPixelError);
    // The basemap distance is kept in m_SplatMapDistance; the field and the native setting have
    // different names but are the same value.
    s_TerrainSetBasemapDistance.Get<SetOf<float>>()(this, h, m_SplatMapDistance);
    s_TerrainSetHeightmapMaximumLOD.Get<SetOf<int32_t>>()(this, h, m_HeightmapMaximumLOD);
    // Booleans are widened to uint8_t to fit the native call, here and for the two other flags
    // below.
    s_TerrainSetCastShadows.Get<SetOf<uint8_t>>()(this, h, m_CastShadows);
    s_TerrainSetLightmapIndex.Get<SetOf<int32_t>>()(this, h, m_LightmapIndex);
    s_TerrainSetLightmapSize.Get<SetOf<int32_t>>()(this, h, m_LightmapSize);
    s_TerrainSetDrawTreesAndFoliage.Get<SetOf<uint8_t>>()(this, h, m_DrawTreesAndFoliage);
    s_TerrainSetCollectDetailPatches.Get<SetOf<uint8_t>>()(this, h, m_CollectDetailPatches);
    s_TerrainSetMaterialTemplate.Get<SetOf<zx::Object*>>()(this, h, m_MaterialTemplate.GetObject());
    return m_TerrainInstance;
}

// ---- Properties: the field is the authority ----

#define TERRAIN_VALUE_PROPERTY(Name, prop, Type, Native, field)                                                     \
    Type Terrain::get_##prop()                                                                                      \
    {                                                                                                              \
        void* h = get_InstanceObject();                                                                            \
        if (Type(s_TerrainGet##Name.Get<GetOf<Native>>()(this, h)) != field)                                       \
            s_TerrainSet##Name.Get<SetOf<Native>>()(this, h, Native(field));                                     \
        return field;                                                                                              \
    }                                                                                                              \
    void Terrain::set_##prop(Type value)                                                                           \
    {                                                                                                              \
        field = value;                                                                                             \
        s_TerrainSet##Name.Get<SetOf<Native>>()(this, get_InstanceObject(), Native(value));                       \
    }
// Arguments are the stub name, the property, its script type, the type used in the native call and
// the backing field. A getter returns the field, not the native value: with 2000 stored and 500
// read back, it sends 2000 again and returns 2000. A setter writes the field first, so if fetching
// the handle creates the instance, the initial push already carries the new value and the setter's
// own call repeats it. For the bool properties the native byte is turned into bool before
// comparing, so any nonzero byte matches true.
TERRAIN_VALUE_PROPERTY(TreeDistance, treeDistance, float, float, m_TreeDistance)
TERRAIN_VALUE_PROPERTY(TreeBillboardDistance, treeBillboardDistance, float, float, m_TreeBillboardDistance)
TERRAIN_VALUE_PROPERTY(TreeCrossFadeLength, treeCrossFadeLength, float, float, m_TreeCrossFadeLength)
TERRAIN_VALUE_PROPERTY(TreeMaximumFullLODCount, treeMaximumFullLODCount, int32_t, int32_t, m_TreeMaximumFullLODCount)
TERRAIN_VALUE_PROPERTY(DetailObjectDistance, detailObjectDistance, float, float, m_DetailObjectDistance)
TERRAIN_VALUE_PROPERTY(DetailObjectDensity, detailObjectDensity, float, float, m_DetailObjectDensity)
TERRAIN_VALUE_PROPERTY(HeightmapPixelError, heightmapPixelError, float, float, m_HeightmapPixelError)
TERRAIN_VALUE_PROPERTY(HeightmapMaximumLOD, heightmapMaximumLOD, int32_t, int32_t, m_HeightmapMaximumLOD)
TERRAIN_VALUE_PROPERTY(BasemapDistance, basemapDistance, float, float, m_SplatMapDistance)
TERRAIN_VALUE_PROPERTY(LightmapIndex, lightmapIndex, int32_t, int32_t, m_LightmapIndex)
TERRAIN_VALUE_PROPERTY(LightmapSize, lightmapSize, int32_t, int32_t, m_LightmapSize)
TERRAIN_VALUE_PROPERTY(CastShadows, castShadows, bool, uint8_t, m_CastShadows)
TERRAIN_VALUE_PROPERTY(DrawTreesAndFoliage, drawTreesAndFoliage, bool, uint8_t, m_DrawTreesAndFoliage)
TERRAIN_VALUE_PROPERTY(CollectDetailPatches, collectDetailPatches, bool, uint8_t, m_CollectDetailPatches)
#undef TERRAIN_VALUE_PROPERTY

#define TERRAIN_OBJECT_PROPERTY(Name, prop, Type, field)                                                            \
    zx::Ref<Type> Terrain::get_##prop()                                                                             \
    {                                                                                                              \
        void* h = get_InstanceObject();                                                                            \
        zx::Ref<Object> native = RefFrom<Object>(s_TerrainGet##Name.Get<GetOf<zx::Object*>>()(this, h));          \
        if (Object::op_Inequality(native, zx::Ref<Object>(field)))                                                 \
            s_TerrainSet##Name.Get<SetOf<zx::Object*>>()(this, h, field.GetObject());                             \
        return field;                                                                                              \
    }                                                                                                              \
    void Terrain::set_##prop(zx::Ref<Type> value)                                                                  \
    {                                                                                                              \
        field = value;                                                                                             \
        s_TerrainSet##Name.Get<SetOf<zx::Object*>>()(this, get_InstanceObject(), value.GetObject());               \
    }
TERRAIN_OBJECT_PROPERTY(TerrainData, terrainData, TerrainData, m_TerrainData)
TERRAIN_OBJECT_PROPERTY(MaterialTemplate, materialTemplate, Material, m_MaterialTemplate)
#undef TERRAIN_OBJECT_PROPERTY

TerrainRenderFlags Terrain::get_editorRenderFlags()
{
    // There is no stored field behind these flags. The native instance is their one holder, and
    // get_InstanceObject does not restore them when it builds a new instance.
    return TerrainRenderFlags(s_TerrainGetEditorRenderFlags.Get<GetOf<int32_t>>()(this, get_InstanceObject()));
}

void Terrain::set_editorRenderFlags(TerrainRenderFlags value)
{
    s_TerrainSetEditorRenderFlags.Get<SetOf<int32_t>>()(this, get_InstanceObject(), int32_t(value));
}

// ---- Operations ----

float Terrain::SampleHeight(Vector3 worldPosition)
{
    // The position was received by value, so the reference handed to the native call points at
    // this function's own copy and the caller's vector cannot change.
    return s_TerrainSampleHeight.Get<float (*)(zx::Object*, void*, Vector3&)>()(this, get_InstanceObject(), worldPosition);
}

Vector3 Terrain::GetPosition()
{
    return s_TerrainGetPosition.Get<GetOf<Vector3>>()(this, get_InstanceObject());
}

void Terrain::Flush()
{
    s_TerrainFlush.Get<void (*)(zx::Object*, void*)>()(this, get_InstanceObject());
}

void Terrain::AddTreeInstance(TreeInstance instance)
{
    // Passes a reference to the local copy, which spares the caller's instance from any change the
    // native side makes.
    s_TerrainAddTreeInstance.Get<void (*)(zx::Object*, void*, TreeInstance&)>()(this, get_InstanceObject(), instance);
}

void Terrain::RemoveTrees(Vector2 position, float radius, int32_t prototypeIndex)
{
    // The position goes by reference while the radius and the index go by value, following the
    // parameter list of the stub's signature.
    s_TerrainRemoveTrees.Get<void (*)(zx::Object*, void*, Vector2&, float, int32_t)>()(this, get_InstanceObject(), position,
                                                                                        radius, prototypeIndex);
}

void Terrain::ApplyDelayedHeightmapModification()
{
    s_TerrainApplyDelayed.Get<void (*)(zx::Object*, void*)>()(this, get_InstanceObject());
}

// The order is left, top, right, bottom, which differs from Heightmap's NeighborSide numbering of
// left, right, bottom, top; do not index one with the other. It makes a single call on behalf of
// this terrain, and no call for the neighbours.
void Terrain::SetNeighbors(zx::Ref<Terrain> left, zx::Ref<Terrain> top, zx::Ref<Terrain> right, zx::Ref<Terrain> bottom)
{
    void* self = get_InstanceObject();
    // Uses op_Equality rather than a pointer test, so whatever the engine treats as equal to null
    // becomes a null handle. Any other neighbour is asked for its handle, which creates its native
    // instance if it has none yet.
    auto handleOf = [](zx::Ref<Terrain> t) -> void* {
        return Object::op_Equality(zx::Ref<Object>(t), nullptr) ? nullptr : t->get_InstanceObject();
    };
    void* l = handleOf(left);
    void* t = handleOf(top);
    void* r = handleOf(right);
    void* b = handleOf(bottom);
    s_TerrainSetNeighbors.Get<void (*)(zx::Object*, void*, void*, void*, void*, void*)>()(this, self, l, t, r, b);
}

void Terrain::OnEnable()
{
    // Fetching the handle first means that a terrain being enabled has its instance created and
    // its stored settings pushed before the native side is told.
    s_TerrainOnEnable.Get<void (*)(zx::Object*, void*)>()(this, get_InstanceObject());
}

void Terrain::OnDisable()
{
    s_TerrainOnDisable.Get<void (*)(zx::Object*, void*)>()(this, get_InstanceObject());
}

// The order matters: OnDisable needs a live handle, so it must come before Cleanup. It also goes
// through get_InstanceObject, so a terrain that had no instance gets one here before it is
// released.
void Terrain::OnDestroy()
{
    OnDisable();
    Cleanup(m_TerrainInstance);
    // Cleared so that a later get_InstanceObject constructs a new instance instead of returning
    // the released handle.
    m_TerrainInstance = nullptr;
}

void Terrain::OnTerrainChanged(TerrainChangedFlags flags)
{
    // The flags cross as one integer and may be combined: Heightmap with TreeInstances arrives as
    // 1 | 2 = 3.
    s_TerrainOnTerrainChanged.Get<SetOf<int32_t>>()(this, get_InstanceObject(), int32_t(flags));
}

zx::Ref<Terrain> Terrain::get_activeTerrain()
{
    return RefFrom<Terrain>(s_TerrainActiveTerrain.Get<zx::Object* (*)()>()());
}

// The result can be an empty reference, which is why ReconnectTerrainData tests it before asking
// for the length.
zx::Ref<zx::Array<zx::Ref<Terrain>>> Terrain::get_activeTerrains()
{
    return RefFrom<zx::Array<zx::Ref<Terrain>>>(s_TerrainActiveTerrains.Get<zx::Object* (*)()>()());
}

// Builds a game object with both terrain components and gives them the same data. The argument is
// passed on without a null check.
zx::Ref<GameObject> Terrain::CreateTerrainGameObject(zx::Ref<TerrainData> assignTerrain)
{
    // The component types go to the constructor, so the GetComponent calls below find components
    // that the object was built with.
    zx::Ref<zx::Array<TypeRef>> types = zx::Array<TypeRef>::New(2);
    (*types)[0] = TypeOf<Terrain>();
    (*types)[1] = TypeOf<TerrainCollider>();
    zx::Ref<GameObject> go = zx::New<GameObject>();
    go->Ctor(zx::Str("Terrain"), types);
    go->set_isStatic(true);
    zx::Ref<Terrain> terrain = go->GetComponent<Terrain>();
    zx::Ref<TerrainCollider> collider = go->GetComponent<TerrainCollider>();
    // Both components are checked before either is touched, so a failure throws with no data
    // assigned to one half of the pair.
    if (!collider || !terrain)
        zx::Throw<zx::NullReferenceException>();
    collider->set_terrainData(assignTerrain);
    terrain->set_terrainData(assignTerrain);
    // Called by hand once the data is assigned, so this enable step runs with the terrain data
    // already in place.
    terrain->OnEnable();
    return go;
}

// Goes through the active terrains and brings each in line with its data. One without data is
// disabled, one whose data already counts its game object as a user is left alone, and one whose
// data does not is switched off and on again.
void Terrain::ReconnectTerrainData()
{
    zx::Ref<zx::Array<zx::Ref<Terrain>>> terrains = get_activeTerrains();
    // A missing array counts as zero terrains, so the loop is skipped.
    const int32_t count = terrains ? terrains->GetLength() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        zx::Ref<Terrain> terrain = (*terrains)[i];
        // Reading through the property also pushes the stored reference to the native side if the
        // two differ, so the user check below is made after they agree.
        zx::Ref<TerrainData> data = terrain->get_terrainData();
        if (Object::op_Equality(zx::Ref<Object>(data), nullptr))
            terrain->OnDisable();
        else if (!data->HasUser(terrain->get_gameObject()))
        {
            // Disabling first gives the native side a full off and on cycle instead of a second
            // enable on top of the first.
            terrain->OnDisable();
            terrain->OnEnable();
        }
    }
}

// ---- TerrainData and TerrainCollider ----

bool TerrainData::HasUser(zx::Ref<GameObject> user)
{
    // The native call answers with a byte; comparing it with zero turns any nonzero value into
    // true.
    return s_TerrainDataHasUser.Get<uint8_t (*)(zx::Object*, zx::Object*)>()(this, user.GetObject()) != 0;
}

void TerrainCollider::set_terrainData(zx::Ref<TerrainData> value)
{
    // Goes straight to the native setter and stores nothing on the script side, unlike Terrain's
    // property of the same name, which keeps a field and sends it again.
    s_TerrainColliderSetTerrainData.Get<void (*)(zx::Object*, zx::Object*)>()(this, value.GetObject());
}

// ---- Registration ----

void TerrainData::DescribeMembers(zx::ClassBuilder<TerrainData>& b)
{
    b.Method<&TerrainData::HasUser>("HasUser").Private().Attribute<WrapperlessIcall>();
}

void TerrainCollider::DescribeMembers(zx::ClassBuilder<TerrainCollider>& b)
{
    b.Method<&TerrainCollider::set_terrainData>("set_terrainData").Attribute<WrapperlessIcall>();
}

void Terrain::DescribeMembers(zx::ClassBuilder<Terrain>& b)
{
    // Lets the component's callbacks run in the editor outside play mode as well, so a terrain has
    // its native instance while a scene is being edited.
    b.Attribute<ExecuteInEditMode>();
    b.Attribute<AddComponentMenu>(zx::Str(""), int32_t(0));
    // These fields are private to scripts yet saved with the component. Their names identify the
    // values in saved data, so renaming one would cut existing scenes off from its value. They are
    // the same sixteen settings that get_InstanceObject pushes into a new instance.
    b.Field("m_TerrainData", &Terrain::m_TerrainData).Private().SerializeField();
    b.Field("m_TreeDistance", &Terrain::m_TreeDistance).Private().SerializeField();
    b.Field("m_TreeBillboardDistance", &Terrain::m_TreeBillboardDistance).Private().SerializeField();
    b.Field("m_TreeCrossFadeLength", &Terrain::m_TreeCrossFadeLength).Private().SerializeField();
    b.Field("m_TreeMaximumFullLODCount", &Terrain::m_TreeMaximumFullLODCount).Private().SerializeField();
    b.Field("m_DetailObjectDistance", &Terrain::m_DetailObjectDistance).Private().SerializeField();
    b.Field("m_DetailObjectDensity", &Terrain::m_DetailObjectDensity).Private().SerializeField();
    b.Field("m_HeightmapPixelError", &Terrain::m_HeightmapPixelError).Private().SerializeField();
    b.Field("m_SplatMapDistance", &Terrain::m_SplatMapDistance).Private().SerializeField();
    b.Field("m_HeightmapMaximumLOD", &Terrain::m_HeightmapMaximumLOD).Private().SerializeField();
    b.Field("m_CastShadows", &Terrain::m_CastShadows).Private().SerializeField();
    b.Field("m_LightmapIndex", &Terrain::m_LightmapIndex).Private().SerializeField();
    b.Field("m_LightmapSize", &Terrain::m_LightmapSize).Private().SerializeField();
    b.Field("m_DrawTreesAndFoliage", &Terrain::m_DrawTreesAndFoliage).Private().SerializeField();
    b.Field("m_CollectDetailPatches", &Terrain::m_CollectDetailPatches).Private().SerializeField();
    b.Field("m_MaterialTemplate", &Terrain::m_MaterialTemplate).Private().SerializeField();
    // Left out of serialization on purpose of its meaning: a native pointer is valid just within
    // the running process. A loaded terrain therefore starts without a handle and
    // get_InstanceObject builds one from the saved fields.
    b.Field("m_TerrainInstance", &Terrain::m_TerrainInstance).Private();

// Registers the accessor pair of one property under the names "get_" and "set_" plus the property.
// Both accessors must exist on Terrain, so a property without a setter cannot use this macro.
#define TERRAIN_PROPERTY_METHODS(prop)                                                                              \
    b.Method<&Terrain::get_##prop>("get_" #prop);                                                                  \
    b.Method<&Terrain::set_##prop>("set_" #prop);
    TERRAIN_PROPERTY_METHODS(terrainData)
    TERRAIN_PROPERTY_METHODS(treeDistance)
    TERRAIN_PROPERTY_METHODS(treeBillboardDistance)
    TERRAIN_PROPERTY_METHODS(treeCrossFadeLength)
    TERRAIN_PROPERTY_METHODS(treeMaximumFullLODCount)
    TERRAIN_PROPERTY_METHODS(detailObjectDistance)
    TERRAIN_PROPERTY_METHODS(detailObjectDensity)
    TERRAIN_PROPERTY_METHODS(heightmapPixelError)
    TERRAIN_PROPERTY_METHODS(heightmapMaximumLOD)
    TERRAIN_PROPERTY_METHODS(basemapDistance)
    TERRAIN_PROPERTY_METHODS(lightmapIndex)
    TERRAIN_PROPERTY_METHODS(lightmapSize)
    TERRAIN_PROPERTY_METHODS(castShadows)
    TERRAIN_PROPERTY_METHODS(materialTemplate)
    TERRAIN_PROPERTY_METHODS(drawTreesAndFoliage)
    TERRAIN_PROPERTY_METHODS(collectDetailPatches)
    TERRAIN_PROPERTY_METHODS(editorRenderFlags)
#undef TERRAIN_PROPERTY_METHODS
    b.Method<&Terrain::get_splatmapDistance>("get_splatmapDistance")
        .Attribute<ObsoleteAttribute>(zx::Str("use basemapDistance"));
    // Both accessors carry the obsolete mark, so scripts are pointed to basemapDistance whether
    // they read or write the old name.
    b.Method<&Terrain::set_splatmapDistance>("set_splatmapDistance")
        .Attribute<ObsoleteAttribute>(zx::Str("use basemapDistance"));
    // Private to scripts: the raw handle stays inside the class, and scripts reach the native
    // terrain through the members that fetch it themselves.
    b.Method<&Terrain::get_InstanceObject>("get_InstanceObject").Private();
    b.Method<&Terrain::set_InstanceObject>("set_InstanceObject").Private();
    b.Method<&Terrain::SampleHeight>("SampleHeight");
    b.Method<&Terrain::GetPosition>("GetPosition");
    b.Method<&Terrain::Flush>("Flush");
    b.Method<&Terrain::AddTreeInstance>("AddTreeInstance");
    b.Method<&Terrain::RemoveTrees>("RemoveTrees");
    b.Method<&Terrain::ApplyDelayedHeightmapModification>("ApplyDelayedHeightmapModification");
    b.Method<&Terrain::SetNeighbors>("SetNeighbors");
    b.Method<&Terrain::SetLightmapIndex>("SetLightmapIndex").Private();
    b.Method<&Terrain::ShiftLightmapIndex>("ShiftLightmapIndex").Private();
    b.Method<&Terrain::OnEnable>("OnEnable");
    b.Method<&Terrain::OnDisable>("OnDisable");
    b.Method<&Terrain::OnDestroy>("OnDestroy").Private();
    b.Method<&Terrain::OnTerrainChanged>("OnTerrainChanged").Private();
    // WrapperlessIcall is put on the methods that forward directly to one native call without
    // looking up a handle. Methods that go through get_InstanceObject, such as GetPosition, do
    // more than the bare call and are registered without it.
    b.Method<&Terrain::get_activeTerrain>("get_activeTerrain").Attribute<WrapperlessIcall>();
    b.Method<&Terrain::get_activeTerrains>("get_activeTerrains").Attribute<WrapperlessIcall>();
    b.Method<&Terrain::CreateTerrainGameObject>("CreateTerrainGameObject");
    b.Method<&Terrain::ReconnectTerrainData>("ReconnectTerrainData").Private();
    b.Method<&Terrain::MakeSureObjectIsAlive>("MakeSureObjectIsAlive").Private().Attribute<WrapperlessIcall>();
    b.Method<&Terrain::Construct>("Construct").Private().Attribute<WrapperlessIcall>();
    b.Method<&Terrain::Cleanup>("Cleanup").Private().Attribute<WrapperlessIcall>();
}

// Registers the enums, the tree struct and the three classes, and then describes the classes'
// members. A type that a member signature mentions is thus already known when that signature is
// described.
void RegisterScriptClasses_Terrain()
{
    const char* image = zx::kEngineImageName;
    // Each named change is a separate bit so that several can be reported in one OnTerrainChanged
    // call; a new entry needs an unused power of two.
    zx::Class* changed = zx::RegisterEnum<TerrainChangedFlags>(image, kEngineNamespace, "TerrainChangedFlags",
                                                                {{"NoChange", 0},
                                                                 {"Heightmap", 1},
                                                                 {"TreeInstances", 2},
                                                                 {"DelayedHeightmapUpdate", 4},
                                                                 {"FlushEverythingImmediately", 8},
                                                                 {"RemoveDirtyDetailsImmediately", 16},
                                                                 {"WillBeDestroyed", 256}});
    // Marks the enum as a bit set, so combined values such as 3 are treated as a union of names
    // and not as an unknown number.
    changed->m_Attributes.push_back(zx::MakeAttribute<FlagsAttribute>());
    // The value of "all" is the union 1 | 2 | 4 = 7, so a new flag here must be added to it too.
    zx::RegisterEnum<TerrainRenderFlags>(image, kEngineNamespace, "TerrainRenderFlags",
                                         {{"heightmap", 1}, {"trees", 2}, {"details", 4}, {"all", 7}});
    // AddTreeInstance hands this struct to native code by reference, so its members and their
    // types have to stay in step with what the native side reads.
    zx::RegisterValueType<TreeInstance>(image, kEngineNamespace, "TreeInstance", [](zx::ClassBuilder<TreeInstance>& b) {
        b.Field("m_Position", &TreeInstance::m_Position).Public();
        b.Field("m_WidthScale", &TreeInstance::m_WidthScale).Public();
        b.Field("m_HeightScale", &TreeInstance::m_HeightScale).Public();
        b.Field("m_Color", &TreeInstance::m_Color).Public();
        b.Field("m_LightmapColor", &TreeInstance::m_LightmapColor).Public();
        b.Field("m_Index", &TreeInstance::m_Index).Public();
        b.Field("m_TemporaryDistance", &TreeInstance::m_TemporaryDistance).Public();
    });
    zx::RegisterClass<TerrainData, Object>(image, kEngineNamespace, "TerrainData");
    zx::RegisterClass<TerrainCollider, Collider>(image, kEngineNamespace, "TerrainCollider");
    zx::RegisterClass<Terrain, DuruZizezodov>(image, kEngineNamespace, "Terrain");
    // Describing starts after all three classes are registered because Terrain's fields and
    // methods refer to TerrainData, and its factory method works with TerrainCollider.
    DescribeMembersOf<TerrainData>();
    DescribeMembersOf<TerrainCollider>();
    DescribeMembersOf<Terrain>();
}
} // namespace api
