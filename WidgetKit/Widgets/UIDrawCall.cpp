// The draw call's pool, mesh building and index-buffer cache, its material and the clip values it writes
// before each camera draws it.
#include "WidgetKit/Widgets/UIDrawCall.h"

#include <cmath>
#include <string>

#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/Quaternion.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "WidgetKit/Internal/KitShaderProperties.h"
#include "WidgetKit/Internal/ZUDATools.h"

namespace kit
{
// Turns the vertex buffers collected for a panel into one mesh drawn with one private copy of a
// material, on a game object that is pooled while the application plays. Create or Renew sets a
// draw call up, its user fills the buffers, and UpdateGeometry uploads them, empties them and
// brings the material up to date. Changes to material, shader or clipping are noted first and take
// effect in UpdateMaterials, which runs after an upload and again before each camera draws.
// OnWillRenderObject then writes the current clip regions into the material. The statics below,
// namely the two pool lists, the index arrays and the shader property ids, are shared by the draw
// calls.
zx::Ref<UIDrawCall::DrawCallList> UIDrawCall::mActiveList;
zx::Ref<UIDrawCall::DrawCallList> UIDrawCall::mInactiveList;
zx::Ref<zx::List<zx::Ref<zx::Array<int32_t>>>> UIDrawCall::mCache;
zx::Ref<zx::Array<int32_t>> UIDrawCall::ClipRange;
zx::Ref<zx::Array<int32_t>> UIDrawCall::ClipArgs;

namespace
{
// With the start at the largest integer and the end at the smallest, the depth range is empty, and
// taking the minimum and maximum with a first depth sets both ends to that depth.
constexpr int32_t kDrawCallEmptyDepthStart = 2147483647;
// Written as a subtraction because 2147483648 does not fit a 32-bit int, so its plain negation
// would have a wider type.
constexpr int32_t kDrawCallEmptyDepthEnd = -2147483647 - 1;
// Vertex counts must stay below this, buffer capacities may equal it. As counts are multiples of
// 4, the largest one drawn is 64996, or 16249 quads.
constexpr int32_t kDrawCallVertexLimit = 65000;

zx::Ref<zx::String> DrawCallText(const std::string& s)
{
    return zx::String::FromUtf8(s);
}

std::string DrawCallName(const zx::Ref<api::Object>& obj)
{
    if (!obj)
        return std::string();
    zx::Ref<zx::String> name = obj->get_name();
    return name ? name->ToUtf8() : std::string();
}

void DrawCallReplaceAll(std::string& s, const std::string& what, const std::string& with)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, as an empty string is found
    // at any position and the loop would not end.
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

float DrawCallWrapAngle(float a)
{
    // Brings an angle difference into -180 … 180, both ends included: 350 becomes -10 and -270
    // becomes 90.
    while (a > 180.0f)
        a -= 360.0f;
    while (a < -180.0f)
        a += 360.0f;
    return a;
}

api::Vector4 DrawCallRangeValue(api::Vector4 cr)
{
    // Offset in x and y, scale in z and w, so that position * scale + offset runs from -1 to 1
    // across cr.x - cr.z … cr.x + cr.z. With x 100 and z 50 the scale is 0.02 and the offset -2,
    // so 50 maps to -1 and 150 to 1. The divisors cr.z and cr.w must not be zero.
    return api::Vector4(-cr.x / cr.z, -cr.y / cr.w, 1.0f / cr.z, 1.0f / cr.w);
}

api::Vector2 DrawCallSharpness(api::Vector4 cr, api::Vector2 soft)
{
    // An axis without softness keeps the high value 1000; otherwise an extent of 100 with softness
    // 20 gives 5, so a wider soft edge means a lower number.
    api::Vector2 sharpness(1000.0f, 1000.0f);
    if (soft.x > 0.0f)
        sharpness.x = cr.z / soft.x;
    if (soft.y > 0.0f)
        sharpness.y = cr.w / soft.y;
    return sharpness;
}
} // namespace

void UIDrawCall::Describe(zx::ClassBuilder<UIDrawCall>& b)
{
    b.Attribute<api::AddComponentMenu>("ZUDA/Internal/Draw Call");
    b.Attribute<api::ExecuteInEditMode>();
    b.Static("mActiveList", &UIDrawCall::mActiveList);
    b.Static("mInactiveList", &UIDrawCall::mInactiveList);
    b.Static("mCache", &UIDrawCall::mCache);
    b.Static("ClipRange", &UIDrawCall::ClipRange);
    b.Static("ClipArgs", &UIDrawCall::ClipArgs);
    b.Field("widgetCount", &UIDrawCall::widgetCount).Public().NonSerialized().HideInInspector();
    b.Field("depthStart", &UIDrawCall::depthStart).Public().NonSerialized().HideInInspector();
    b.Field("depthEnd", &UIDrawCall::depthEnd).Public().NonSerialized().HideInInspector();
    b.Field("manager", &UIDrawCall::manager).Public().NonSerialized().HideInInspector();
    b.Field("panel", &UIDrawCall::panel).Public().NonSerialized().HideInInspector();
    b.Field("clipTexture", &UIDrawCall::clipTexture).Public().NonSerialized().HideInInspector();
    b.Field("alwaysOnScreen", &UIDrawCall::alwaysOnScreen).Public().NonSerialized().HideInInspector();
    b.Field("verts", &UIDrawCall::verts).Public().NonSerialized().HideInInspector();
    b.Field("norms", &UIDrawCall::norms).Public().NonSerialized().HideInInspector();
    b.Field("tans", &UIDrawCall::tans).Public().NonSerialized().HideInInspector();
    b.Field("uvs", &UIDrawCall::uvs).Public().NonSerialized().HideInInspector();
    b.Field("cols", &UIDrawCall::cols).Public().NonSerialized().HideInInspector();
    b.Field("isDirty", &UIDrawCall::isDirty).Public().NonSerialized().HideInInspector();
    b.Field("onRender", &UIDrawCall::onRender).Public().NonSerialized().HideInInspector();
    b.Field("mMaterial", &UIDrawCall::mMaterial);
    b.Field("mTexture", &UIDrawCall::mTexture);
    b.Field("mShader", &UIDrawCall::mShader);
    b.Field("mClipCount", &UIDrawCall::mClipCount);
    b.Field("mTrans", &UIDrawCall::mTrans);
    b.Field("mMesh", &UIDrawCall::mMesh);
    b.Field("mFilter", &UIDrawCall::mFilter);
    b.Field("mRenderer", &UIDrawCall::mRenderer);
    b.Field("mDynamicMat", &UIDrawCall::mDynamicMat);
    b.Field("mIndices", &UIDrawCall::mIndices);
    b.Field("mRebuildMat", &UIDrawCall::mRebuildMat);
    b.Field("mLegacyShader", &UIDrawCall::mLegacyShader);
    b.Field("mRenderQueue", &UIDrawCall::mRenderQueue);
    b.Field("mTriangles", &UIDrawCall::mTriangles);
    b.Field("mTextureClip", &UIDrawCall::mTextureClip).NonSerialized();
    b.Method<&UIDrawCall::get_activeList>("get_activeList");
    b.Method<&UIDrawCall::get_inactiveList>("get_inactiveList");
    b.Method<&UIDrawCall::get_list>("get_list").Attribute<api::ObsoleteAttribute>("Use UIDrawCall.activeList");
    // Create is overloaded, so the cast picks the four-argument form; the bare address would be
    // ambiguous.
    b.Method<static_cast<zx::Ref<UIDrawCall> (*)(zx::Ref<UIPanel>, zx::Ref<api::Material>, zx::Ref<api::Texture>,
                                                 zx::Ref<api::Shader>)>(&UIDrawCall::Create)>("Create");
    b.Method<&UIDrawCall::Destroy>("Destroy");
    b.Method<&UIDrawCall::ClearAll>("ClearAll");
    b.Method<&UIDrawCall::ReleaseInactive>("ReleaseInactive");
    b.Method<&UIDrawCall::ReleaseAll>("ReleaseAll");
    b.Method<&UIDrawCall::Count>("Count");
    b.Method<&UIDrawCall::UpdateGeometry>("UpdateGeometry");
    b.Method<&UIDrawCall::get_cachedTransform>("get_cachedTransform");
    b.Method<&UIDrawCall::get_triangles>("get_triangles");
    b.Method<&UIDrawCall::get_baseMaterial>("get_baseMaterial");
    b.Method<&UIDrawCall::set_baseMaterial>("set_baseMaterial");
    b.Method<&UIDrawCall::get_mainTexture>("get_mainTexture");
    b.Method<&UIDrawCall::set_mainTexture>("set_mainTexture");
    b.Method<&UIDrawCall::get_shader>("get_shader");
    b.Method<&UIDrawCall::set_shader>("set_shader");
    b.Method<&UIDrawCall::get_dynamicMaterial>("get_dynamicMaterial");
    b.Method<&UIDrawCall::get_renderQueue>("get_renderQueue");
    b.Method<&UIDrawCall::set_renderQueue>("set_renderQueue");
    b.Method<&UIDrawCall::get_finalRenderQueue>("get_finalRenderQueue");
    b.Method<&UIDrawCall::get_sortingOrder>("get_sortingOrder");
    b.Method<&UIDrawCall::set_sortingOrder>("set_sortingOrder");
    b.Method<&UIDrawCall::get_isClipped>("get_isClipped");
}

void UIDrawCall::Ctor()
{
    depthStart = kDrawCallEmptyDepthStart;
    depthEnd = kDrawCallEmptyDepthEnd;
    verts = zx::New<BetterList<api::Vector3>>();
    norms = zx::New<BetterList<api::Vector3>>();
    tans = zx::New<BetterList<api::Vector4>>();
    uvs = zx::New<BetterList<api::Vector2>>();
    cols = zx::New<BetterList<api::Color32>>();
    mRebuildMat = true;
    mRenderQueue = 3000;
}

// ---- Pool ----------------------------------------------------------------------------------------------

zx::Ref<UIDrawCall::DrawCallList> UIDrawCall::get_activeList()
{
    // Made on first use, which also covers the first access after ResetForTests.
    if (mActiveList.IsNull())
        mActiveList = zx::New<DrawCallList>();
    return mActiveList;
}

zx::Ref<UIDrawCall::DrawCallList> UIDrawCall::get_inactiveList()
{
    if (mInactiveList.IsNull())
        mInactiveList = zx::New<DrawCallList>();
    return mInactiveList;
}

zx::Ref<UIDrawCall> UIDrawCall::Create(zx::Ref<UIPanel> panel, zx::Ref<api::Material> mat, zx::Ref<api::Texture> tex,
                                       zx::Ref<api::Shader> shader)
{
    // With no name given, a pooled object keeps the name of its previous use and a new one gets
    // the engine's default.
    return Create(nullptr, panel, mat, tex, shader);
}

zx::Ref<UIDrawCall> UIDrawCall::Create(zx::Ref<zx::String> name, zx::Ref<UIPanel> panel, zx::Ref<api::Material> mat,
                                       zx::Ref<api::Texture> tex, zx::Ref<api::Shader> shader)
{
    zx::Ref<UIDrawCall> dc = Create(name);
    dc->SetUp(panel, mat, tex, shader);
    return dc;
}

void UIDrawCall::SetUp(zx::Ref<UIPanel> panel, zx::Ref<api::Material> mat, zx::Ref<api::Texture> tex, zx::Ref<api::Shader> shader)
{
    // A null panel leaves layer, render queue and sorting order as they are.
    if (panel)
        get_gameObject()->set_layer(panel->get_cachedGameObject()->get_layer());
    set_baseMaterial(mat);
    set_mainTexture(tex);
    set_shader(shader);
    if (panel)
    {
        set_renderQueue(panel->startingRenderQueue);
        set_sortingOrder(panel->get_sortingOrder());
    }
    // Only the manager is recorded here; clipping reads the separate panel field, which this
    // method leaves alone.
    manager = panel;
}

bool UIDrawCall::CanRenew(zx::Ref<api::Material> mat)
{
    // Tells whether Renew may reuse this draw call in place: it has to be live and already use the
    // very same material object. Two null materials also match.
    return get_enabled() && get_gameObject()->get_activeInHierarchy() && mMaterial.Get() == mat.Get();
}

void UIDrawCall::Renew(zx::Ref<UIPanel> panel, zx::Ref<api::Material> mat, zx::Ref<api::Texture> tex, zx::Ref<api::Shader> shader)
{
    // Renew gives the clean state of a trip through the pool without switching the game object off
    // and on. The callback is cleared by hand because OnDisable leaves it, and SetUp has to come
    // last because OnDisable wipes the manager, material and texture it assigns.
    onRender = nullptr;
    OnDisable();
    OnEnable();
    SetUp(panel, mat, tex, shader);
}

zx::Ref<UIDrawCall> UIDrawCall::Create(zx::Ref<zx::String> name)
{
    DrawCallList& inactive = *get_inactiveList();
    DrawCallList& active = *get_activeList();
    while (inactive.size > 0)
    {
        zx::Ref<UIDrawCall> dc = inactive.Pop();
        // A pooled object destroyed behind the pool's back (a scene tool, a script) is dropped, not reused.
        if (!dc)
            continue;
        active.Add(dc);
        if (name)
            dc->get_gameObject()->set_name(name);
        // Activation makes the engine call OnEnable, which flags the material for a rebuild; the
        // old one was destroyed when the object was switched off.
        ZUDATools::SetActive(dc->get_gameObject(), true);
        return dc;
    }
    zx::Ref<api::GameObject> go = name ? zx::New<api::GameObject>(name) : zx::New<api::GameObject>();
    // The static lists outlive a scene, so the object has to survive a scene load as well.
    api::Object::DontDestroyOnLoad(go);
    // Adding the component to an active object runs Awake and OnEnable at once, so the clip
    // property ids exist before the draw call is returned.
    zx::Ref<UIDrawCall> dc = go->AddComponent<UIDrawCall>();
    active.Add(dc);
    return dc;
}

void UIDrawCall::Destroy(zx::Ref<UIDrawCall> dc)
{
    if (!dc)
        return;
    dc->onRender = nullptr;
    if (api::Application::get_isPlaying())
    {
        // Only a draw call that was really on the active list goes to the pool. A second Destroy
        // on the same one does nothing; otherwise it would sit in the pool twice and Create could
        // hand it to two users.
        if (get_activeList()->Remove(dc))
        {
            // Switching it off runs OnDisable, which frees the material and lets go of the panel;
            // the mesh stays for the next use.
            ZUDATools::SetActive(dc->get_gameObject(), false);
            get_inactiveList()->Add(dc);
        }
    }
    else
    {
        get_activeList()->Remove(dc);
        // Outside play mode there is no pooling and the object goes at once.
        ZUDATools::DestroyImmediate(dc->get_gameObject());
    }
}

void UIDrawCall::ClearAll()
{
    const bool playing = api::Application::get_isPlaying();
    DrawCallList& active = *get_activeList();
    // The active list is only read in this loop and emptied at the end, so the index stays valid
    // throughout.
    for (int32_t i = active.size; i > 0;)
    {
        zx::Ref<UIDrawCall> dc = active.buffer->Data()[--i];
        if (!dc)
            continue;
        if (playing)
        {
            ZUDATools::SetActive(dc->get_gameObject(), false);
            // Kept in the pool so ReleaseInactive frees them; dropping them from both lists leaked the
            // objects, meshes and materials.
            get_inactiveList()->Add(dc);
        }
        else
            ZUDATools::DestroyImmediate(dc->get_gameObject());
    }
    active.Clear();
}

void UIDrawCall::ReleaseInactive()
{
    DrawCallList& inactive = *get_inactiveList();
    for (int32_t i = inactive.size; i > 0;)
    {
        zx::Ref<UIDrawCall> dc = inactive.buffer->Data()[--i];
        // Destroying the object leads to OnDestroy, which frees the mesh that pooling had kept.
        if (dc)
            ZUDATools::DestroyImmediate(dc->get_gameObject());
    }
    inactive.Clear();
}

void UIDrawCall::ReleaseAll()
{
    // The order matters: while playing, ClearAll moves the active draw calls into the pool, and
    // ReleaseInactive then destroys them along with those already there.
    ClearAll();
    ReleaseInactive();
}

int32_t UIDrawCall::Count(zx::Ref<UIPanel> panel)
{
    int32_t count = 0;
    DrawCallList& active = *get_activeList();
    // Ownership is judged by manager, not by the panel field, and by identity, so a null argument
    // counts the draw calls without a manager.
    for (int32_t i = 0; i < active.size; ++i)
        if (active.buffer->Data()[i]->manager.Get() == panel.Get())
            ++count;
    return count;
}

// ---- Geometry ------------------------------------------------------------------------------------------

zx::Ref<api::Transform> UIDrawCall::get_cachedTransform()
{
    if (!mTrans)
        mTrans = get_transform();
    return mTrans;
}

int32_t UIDrawCall::get_triangles()
{
    return mMesh ? mTriangles : 0;
}

void UIDrawCall::ClearShownMesh()
{
    // Needs mFilter to be set, which both call sites in UpdateGeometry make sure of.
    if (zx::Ref<api::Mesh> shown = mFilter->get_mesh())
        shown->Clear();
}

void UIDrawCall::UpdateGeometry(int32_t count)
{
    widgetCount = count;
    const int32_t vertexCount = verts->size;
    // Each vertex needs one texture coordinate and one colour, and four vertices make a quad: 8 of
    // each pass, while 10 fail because 10 % 4 is 2. Normals and tangents are not part of this
    // test.
    const bool valid = vertexCount > 0 && vertexCount == uvs->size && vertexCount == cols->size && vertexCount % 4 == 0;
    if (!valid)
    {
        // Rejected buffers also empty the mesh on show, so the previous geometry is not drawn on
        // as if it were current.
        if (mFilter)
            ClearShownMesh();
        api::Debug::LogError(DrawCallText("UIWidgets must fill the buffer with 4 vertices per quad. Found " +
                                          std::to_string(vertexCount)));
    }
    else
    {
        if (!mFilter)
            mFilter = get_gameObject()->GetComponent<api::MeshFilter>();
        if (!mFilter)
            mFilter = get_gameObject()->AddComponent<api::MeshFilter>();

        if (vertexCount >= kDrawCallVertexLimit)
        {
            mTriangles = 0;
            ClearShownMesh();
            api::Debug::LogError(DrawCallText("Too many vertices on one panel: " + std::to_string(vertexCount)));
        }
        else
        {
            // Six indices per quad: 8 vertices give 4 * 3 = 12.
            const int32_t indexCount = (vertexCount >> 1) * 3;
            // The index pattern depends on the vertex count alone, so an array of the right length
            // already fits, and the triangles need setting again only if the mesh is new or gets
            // cleared below.
            bool setIndices = !mIndices || mIndices->GetLength() != indexCount;
            if (!mMesh)
            {
                mMesh = zx::New<api::Mesh>();
                // Keeps the generated mesh from being saved with the scene.
                mMesh->set_hideFlags(api::HideFlags::DontSave);
                mMesh->set_name(DrawCallText(mMaterial ? "[ZUDA] " + DrawCallName(mMaterial) : "[ZUDA] Mesh"));
                mMesh->MarkDynamic();
                setIndices = true;
            }
            // This is the allocated length, not the used one. Uploading whole buffers saves the
            // copies ToArray would make: 40 vertices in a buffer of 64 send 64, and the 24 spare
            // ones are not drawn because no index points at them.
            const int32_t arrayLength = verts->Capacity();
            const bool automatic = !panel || panel->renderQueue == UIPanel::RenderQueue::Automatic;
            // Exact copies are needed when the buffers differ in length, as a mesh wants equally
            // long arrays, when a panel without the automatic queue has a mesh of another size, or
            // when less than half the buffer is used. With 40 vertices a buffer of 64 goes up
            // whole (80 is not below 64) and one of 128 is trimmed. Normals and tangents may have
            // no buffer, hence the null tests.
            const bool trim = uvs->Capacity() != arrayLength || cols->Capacity() != arrayLength ||
                              (norms->buffer && norms->Capacity() != arrayLength) ||
                              (tans->buffer && tans->Capacity() != arrayLength) ||
                              (!automatic && mMesh->get_vertexCount() != arrayLength) || vertexCount * 2 < arrayLength;

            mTriangles = vertexCount >> 1;
            // The capacity can exceed the limit though the count does not: 40000 vertices in a
            // buffer of 65536 are more than half, so trim is false, yet exact copies are sent.
            if (!trim && arrayLength <= kDrawCallVertexLimit)
            {
                if (mMesh->get_vertexCount() != arrayLength)
                {
                    // Clearing before the vertex count changes keeps old triangles and old
                    // attribute arrays from clashing with the new length. It also removes the
                    // triangles, so they must be set again.
                    mMesh->Clear();
                    setIndices = true;
                }
                // Vertices go first because the engine checks the length of the other arrays
                // against them.
                mMesh->set_vertices(verts->buffer);
                mMesh->set_uv(uvs->buffer);
                mMesh->set_colors32(cols->buffer);
                mMesh->set_normals(norms->buffer);
                mMesh->set_tangents(tans->buffer);
            }
            else
            {
                // A trimmed upload clears even at an equal vertex count.
                if (trim || mMesh->get_vertexCount() != vertexCount)
                {
                    mMesh->Clear();
                    setIndices = true;
                }
                mMesh->set_vertices(verts->ToArray());
                mMesh->set_uv(uvs->ToArray());
                mMesh->set_colors32(cols->ToArray());
                mMesh->set_normals(norms->ToArray());
                mMesh->set_tangents(tans->ToArray());
            }
            if (setIndices)
            {
                // Triangles follow the vertices, since the engine refuses indices that point past
                // the vertex array.
                mIndices = GenerateCachedIndexBuffer(vertexCount, indexCount);
                mMesh->set_triangles(mIndices);
            }
            // Cameras cull by these bounds. They may go stale only for a draw call marked
            // alwaysOnScreen whose buffers went up whole.
            if (trim || !alwaysOnScreen)
                mMesh->RecalculateBounds();
            mFilter->set_mesh(mMesh);
        }

        // The renderer has to exist before UpdateMaterials, which hands it the material.
        if (!mRenderer)
            mRenderer = get_gameObject()->GetComponent<api::MeshRenderer>();
        if (!mRenderer)
            mRenderer = get_gameObject()->AddComponent<api::MeshRenderer>();
        UpdateMaterials();
    }
    // Emptied on the failing path too, so the buffers must be filled completely before each
    // UpdateGeometry.
    verts->Clear();
    uvs->Clear();
    cols->Clear();
    norms->Clear();
    tans->Clear();
}

zx::Ref<zx::Array<int32_t>> UIDrawCall::GenerateCachedIndexBuffer(int32_t vertexCount, int32_t indexCount)
{
    if (mCache.IsNull())
        mCache = zx::New<zx::List<zx::Ref<zx::Array<int32_t>>>>(10);
    zx::List<zx::Ref<zx::Array<int32_t>>>& cache = *mCache;
    // Length alone is a sufficient key because arrays of equal length hold the same pattern. The
    // result is shared between draw calls and must not be written to.
    for (int32_t i = 0; i < cache.Count(); ++i)
        if (cache[i]->GetLength() == indexCount)
            return cache[i];

    zx::Ref<zx::Array<int32_t>> rv = zx::Array<int32_t>::New(indexCount);
    int32_t* out = rv->Data();
    int32_t index = 0;
    // Each quad becomes two triangles that share the edge between its first and third corner: 8
    // vertices give 0 1 2 2 3 0 and 4 5 6 6 7 4. The second condition stops writing at the array's
    // end if the two counts disagree.
    for (int32_t v = 0; v < vertexCount && index + 6 <= indexCount; v += 4)
    {
        out[index++] = v;
        out[index++] = v + 1;
        out[index++] = v + 2;
        out[index++] = v + 2;
        out[index++] = v + 3;
        out[index++] = v;
    }
    // The oldest array leaves first. The test runs before the addition, so the cache holds at most
    // maxIndexBufferCache + 1 arrays; a draw call using a dropped one keeps it through mIndices.
    if (cache.Count() > maxIndexBufferCache)
        cache.RemoveAt(0);
    cache.Add(rv);
    return rv;
}

// ---- Material ------------------------------------------------------------------------------------------

void UIDrawCall::set_baseMaterial(zx::Ref<api::Material> value)
{
    // Compared by identity, so edits inside the same material object do not trigger a rebuild.
    if (mMaterial.Get() == value.Get())
        return;
    mMaterial = value;
    mRebuildMat = true;
}

void UIDrawCall::set_mainTexture(zx::Ref<api::Texture> value)
{
    // A texture needs no rebuild. It goes straight into the live material, or waits in mTexture
    // until RebuildMaterial applies it.
    mTexture = value;
    if (mDynamicMat)
        SetMainTextureOf(mDynamicMat, value);
}

void UIDrawCall::set_shader(zx::Ref<api::Shader> value)
{
    if (mShader.Get() == value.Get())
        return;
    mShader = value;
    // CreateMaterial also comes through here while it searches for a variant, so this flag can be
    // raised in the middle of a rebuild.
    mRebuildMat = true;
}

void UIDrawCall::set_renderQueue(int32_t value)
{
    if (mRenderQueue == value)
        return;
    // Remembered as well as applied, because RebuildMaterial has to give the value to each new
    // material.
    mRenderQueue = value;
    if (mDynamicMat)
        mDynamicMat->set_renderQueue(value);
}

int32_t UIDrawCall::get_finalRenderQueue()
{
    // The live material answers first, since code holding it, such as an onRender callback, may
    // have changed its queue.
    return mDynamicMat ? mDynamicMat->get_renderQueue() : mRenderQueue;
}

int32_t UIDrawCall::get_sortingOrder()
{
    return mRenderer ? mRenderer->get_sortingOrder() : 0;
}

void UIDrawCall::set_sortingOrder(int32_t value)
{
    // The order is kept by the renderer alone, so this acts only once one exists, and an unchanged
    // value is not written.
    if (mRenderer && mRenderer->get_sortingOrder() != value)
        mRenderer->set_sortingOrder(value);
}

void UIDrawCall::GiveRendererMaterial(zx::Ref<api::Material> mat)
{
    // A null material gives an empty array, not an array with an empty slot. Setting the shared
    // materials keeps the engine from cloning the material, so later writes to mDynamicMat reach
    // what is drawn. mRenderer must exist.
    zx::Ref<zx::Array<zx::Ref<api::Material>>> mats = zx::Array<zx::Ref<api::Material>>::New(mat ? 1 : 0);
    if (mat)
        mats->Data()[0] = mat;
    mRenderer->set_sharedMaterials(mats);
}

void UIDrawCall::UpdateMaterials()
{
    const int32_t clipCount = panel ? panel->get_clipCount() : 0;
    const bool textureMask = panel && panel->get_clipping() == Clipping::TextureMask;
    // The clip count and the texture mask pick the shader variant, so a change in either needs a
    // new material, as does one that was destroyed elsewhere.
    if (mRebuildMat || !mDynamicMat || mClipCount != clipCount || mTextureClip != textureMask)
    {
        RebuildMaterial();
        // Cleared after the rebuild because the shader search inside it may raise the flag again;
        // clearing it first would cause a needless second rebuild.
        mRebuildMat = false;
    }
    else if (mRenderer && mRenderer->get_sharedMaterial().Get() != mDynamicMat.Get())
        GiveRendererMaterial(mDynamicMat);
}

zx::Ref<api::Material> UIDrawCall::RebuildMaterial()
{
    // The material was made by this code, and the engine does not free such an object when the
    // last reference goes, so it is destroyed explicitly.
    if (mDynamicMat)
        ZUDATools::DestroyImmediate(mDynamicMat);
    mDynamicMat = nullptr;
    CreateMaterial();
    if (mDynamicMat)
    {
        // A new material starts with its own queue and texture, so the remembered ones are applied
        // each time. With no mTexture, the base material's texture stays.
        mDynamicMat->set_renderQueue(mRenderQueue);
        if (mTexture)
            SetMainTextureOf(mDynamicMat, mTexture);
    }
    // Without a material the renderer is given none, so it draws nothing rather than a stale material.
    if (mRenderer)
        GiveRendererMaterial(mDynamicMat);
    return mDynamicMat;
}

void UIDrawCall::CreateMaterial()
{
    // Reset first because OnWillRenderObject chooses how to write the clip values from these three
    // members.
    mTextureClip = false;
    mLegacyShader = false;
    mClipCount = panel ? panel->get_clipCount() : 0;

    std::string shaderName;
    if (mShader)
        shaderName = DrawCallName(mShader);
    else if (mMaterial)
        shaderName = DrawCallName(mMaterial->get_shader());
    else
        shaderName = "Unlit/Transparent Colored";

    DrawCallReplaceAll(shaderName, "GUI/Text Shader", "Unlit/Text");
    // The engine's built-in font material draws with "Hidden/Font": glyph coverage in alpha, as the kit's text
    // shader reads it. Without this a label on a dynamic font would take the default shader and draw black.
    if (shaderName == "Hidden/Font")
        shaderName = "Unlit/Text";
    // mShader may hold the variant found by an earlier rebuild, so its name is reduced to the
    // plain one before a new variant is sought. "Hidden/Unlit/Text 2" loses " 2" here and
    // "Hidden/" below, leaving "Unlit/Text", and three clip regions then ask for
    // "Hidden/Unlit/Text 3".
    if (shaderName.size() > 2 && shaderName[shaderName.size() - 2] == ' ')
    {
        const char last = shaderName.back();
        if (last >= '1' && last <= '9')
            shaderName.resize(shaderName.size() - 2);
    }
    // rfind with position 0 tests only the start of the name, and 7 is the length of "Hidden/".
    // This has to follow the font shader test above, which needs the prefix.
    if (shaderName.rfind("Hidden/", 0) == 0)
        shaderName = shaderName.substr(7);
    DrawCallReplaceAll(shaderName, " (SoftClip)", "");
    DrawCallReplaceAll(shaderName, " (TextureClip)", "");

    // The result lands in mShader, null when nothing was found, so the steps below test mShader to
    // decide whether to try the next name.
    auto find = [this](const std::string& name) { set_shader(api::Shader::Find(DrawCallText(name))); };
    if (panel && panel->get_clipping() == Clipping::TextureMask)
    {
        mTextureClip = true;
        find("Hidden/" + shaderName + " (TextureClip)");
    }
    else if (mClipCount != 0)
    {
        // For "Unlit/Text" and one region the search runs "Hidden/Unlit/Text 1", "Unlit/Text 1",
        // then "Unlit/Text (SoftClip)". The last form takes its clip values differently, which
        // mLegacyShader records for OnWillRenderObject.
        const std::string suffix = " " + std::to_string(mClipCount);
        find("Hidden/" + shaderName + suffix);
        if (!mShader)
            find(shaderName + suffix);
        if (!mShader && mClipCount == 1)
        {
            mLegacyShader = true;
            find(shaderName + " (SoftClip)");
        }
    }
    else
        find(shaderName);
    if (!mShader)
        find("Unlit/Transparent Colored");

    if (mMaterial)
    {
        // Working on a copy keeps the clip values, queue and texture written later out of the base
        // material, which other draw calls may share.
        mDynamicMat = zx::New<api::Material>(mMaterial);
        mDynamicMat->set_name(DrawCallText("[ZUDA] " + DrawCallName(mMaterial)));
        mDynamicMat->set_hideFlags(static_cast<api::HideFlags>(12));
        mDynamicMat->CopyPropertiesFromMaterial(mMaterial);
        if (zx::Ref<zx::Array<zx::Ref<zx::String>>> keywords = mMaterial->get_shaderKeywords())
            for (int32_t i = 0; i < keywords->GetLength(); ++i)
                mDynamicMat->EnableKeyword(keywords->Data()[i]);
        // Set after the copying, because the copy arrives with the base material's shader and
        // would otherwise lose the clipped variant. If no shader was found, the copy keeps its
        // own.
        if (mShader)
            mDynamicMat->set_shader(mShader);
        else if (mClipCount > 0)
            api::Debug::LogError(DrawCallText(shaderName + " shader doesn't have a clipped shader version for " +
                                              std::to_string(mClipCount) + " clip regions"));
    }
    else if (mShader)
    {
        // Allows a later failure to be logged again. While no shader is found, mDynamicMat stays
        // null and UpdateMaterials retries on each call, so the flag limits the log to one
        // message.
        mNoShaderLogged = false;
        mDynamicMat = zx::New<api::Material>(mShader);
        mDynamicMat->set_name(DrawCallText("[ZUDA] " + DrawCallName(mShader)));
        mDynamicMat->set_hideFlags(static_cast<api::HideFlags>(12));
    }
    else if (!mNoShaderLogged)
    {
        // Nothing to make a material from: draw nothing until a later rebuild finds a shader.
        mNoShaderLogged = true;
        api::Debug::LogError(DrawCallText("UIDrawCall: no shader found for \"" + shaderName +
                                          "\", not even \"Unlit/Transparent Colored\"; nothing is drawn"),
                             get_gameObject());
    }
}

void UIDrawCall::SetClipping(int32_t index, api::Vector4 cr, api::Vector2 soft, float angle)
{
    const api::Vector2 sharpness = DrawCallSharpness(cr, soft);
    // Turns degrees into radians with the sign reversed: 90 becomes about -1.571, with sine -1 and
    // cosine 0.
    const float a = angle * -0.017453292f;
    // There are four property ids per array, so a fifth clip region and beyond are left out. The
    // caller has already made sure that mDynamicMat exists.
    if (index < ClipRange->GetLength())
    {
        mDynamicMat->SetVector(ClipRange->Data()[index], DrawCallRangeValue(cr));
        mDynamicMat->SetVector(ClipArgs->Data()[index], api::Vector4(sharpness.x, sharpness.y, std::sin(a), std::cos(a)));
    }
}

// ---- Engine messages -----------------------------------------------------------------------------------

void UIDrawCall::Awake()
{
    // The ids are the same for each draw call, so the first one to awake looks them up for the
    // rest.
    if (!ClipRange)
    {
        ClipRange = zx::Array<int32_t>::New(4);
        const char* names[4] = {"_ClipRange0", "_ClipRange1", "_ClipRange2", "_ClipRange4"};
        for (int i = 0; i < 4; ++i)
            ClipRange->Data()[i] = api::Shader::PropertyToID(zx::Str(names[i]));
    }
    if (!ClipArgs)
    {
        ClipArgs = zx::Array<int32_t>::New(4);
        const char* names[4] = {"_ClipArgs0", "_ClipArgs1", "_ClipArgs2", "_ClipArgs3"};
        for (int i = 0; i < 4; ++i)
            ClipArgs->Data()[i] = api::Shader::PropertyToID(zx::Str(names[i]));
    }
}

void UIDrawCall::OnEnable()
{
    // OnDisable destroyed the material, so the next update has to make one.
    mRebuildMat = true;
}

void UIDrawCall::OnDisable()
{
    // Lets go of what belongs to the finished use, so a pooled draw call keeps no panel, texture
    // or material alive. Mesh, filter and renderer stay for the next one.
    depthStart = kDrawCallEmptyDepthStart;
    depthEnd = kDrawCallEmptyDepthEnd;
    panel = nullptr;
    manager = nullptr;
    clipTexture = nullptr;
    mMaterial = nullptr;
    mTexture = nullptr;
    // The renderer gives up its materials before the dynamic one is destroyed, so it is not left
    // pointing at a destroyed object.
    if (mRenderer)
        mRenderer->set_sharedMaterials(zx::Array<zx::Ref<api::Material>>::New(0));
    if (mDynamicMat)
        ZUDATools::DestroyImmediate(mDynamicMat);
    mDynamicMat = nullptr;
}

void UIDrawCall::OnDestroy()
{
    // The mesh was created by UpdateGeometry and would not be freed along with the game object.
    if (mMesh)
        ZUDATools::DestroyImmediate(mMesh);
    mMesh = nullptr;
}

void UIDrawCall::OnWillRenderObject()
{
    // Comes first because it may replace the material; the callback and the clip values below must
    // reach the one about to be drawn.
    UpdateMaterials();
    if (onRender)
        onRender->Invoke(mDynamicMat ? mDynamicMat : mMaterial);
    if (!mDynamicMat || mClipCount == 0 || !panel)
        return;

    const api::Vector4 cr = panel->drawCallClipRange;
    const api::Vector2 soft = panel->get_clipSoftness();
    if (mTextureClip)
    {
        // A texture mask uses only the first range slot, plus the mask itself; softness and parent
        // panels play no part.
        mDynamicMat->SetVector(ClipRange->Data()[0], DrawCallRangeValue(cr));
        mDynamicMat->SetTexture(ShaderProperty::ClipTex(), clipTexture);
        return;
    }
    if (mLegacyShader)
    {
        const api::Vector2 sharpness = DrawCallSharpness(cr, soft);
        // The legacy shader reads the region from the main texture's offset and scale, the same
        // numbers DrawCallRangeValue would give, so any tiling copied from the base material is
        // overwritten.
        mDynamicMat->set_mainTextureOffset(api::Vector2(-cr.x / cr.z, -cr.y / cr.w));
        mDynamicMat->set_mainTextureScale(api::Vector2(1.0f / cr.z, 1.0f / cr.w));
        mDynamicMat->SetVector(ShaderProperty::ClipSharpness(), api::Vector4(sharpness.x, sharpness.y, 0.0f, 0.0f));
        return;
    }

    // Slots count clipping panels only, starting with the draw call's own panel and going up. If
    // panel and grandparent clip but the parent does not, they take slots 0 and 1, and the parent
    // uses none.
    int32_t i = 0;
    for (zx::Ref<UIPanel> p = panel; p; p = p->get_parentPanel())
    {
        if (!p->get_hasClipping())
            continue;
        api::Vector4 r = p->drawCallClipRange;
        float angle = 0.0f;
        if (p.Get() != panel.Get())
        {
            // Expresses the ancestor's region relative to this panel's origin: a region centred at
            // x 100 with this panel at x 30 in the ancestor's space gets 70.
            const api::Vector3 pos =
                p->get_cachedTransform()->InverseTransformPoint(panel->get_cachedTransform()->get_position());
            r.x -= pos.x;
            r.y -= pos.y;
            const api::Vector3 v0 = p->get_cachedTransform()->get_rotation().get_eulerAngles();
            const api::Vector3 v1 = panel->get_cachedTransform()->get_rotation().get_eulerAngles();
            // Euler angles come as 0 … 360, so a plain difference can be a full turn off: 1 minus
            // 359 is -358, which wraps to 2.
            const api::Vector3 diff(DrawCallWrapAngle(v0.x - v1.x), DrawCallWrapAngle(v0.y - v1.y),
                                    DrawCallWrapAngle(v0.z - v1.z));
            if (std::fabs(diff.x) > 0.001f || std::fabs(diff.y) > 0.001f)
                api::Debug::LogWarning(zx::Str("Panel can only be clipped properly if X and Y rotation is left at 0"),
                                       panel);
            // Only the z difference is passed on, so a tilt around x or y is reported above but
            // not allowed for in the region.
            angle = diff.z;
        }
        SetClipping(i++, r, p->get_clipSoftness(), angle);
    }
}

void UIDrawCall::ResetForTests()
{
    // Only references are dropped; the game objects in the lists are not destroyed, so ReleaseAll
    // has to run before this if they should go. The property ids return with the next draw call's
    // Awake.
    mActiveList = nullptr;
    mInactiveList = nullptr;
    mCache = nullptr;
    ClipRange = nullptr;
    ClipArgs = nullptr;
}
} // namespace kit
