// UIDrawCall: the kit's unit of drawing. A behaviour on a root object of its own holding one dynamic mesh,
// its filter and renderer, and a material made for it from the batched widgets' material, texture and
// shader, in the shader variant the panel's clipping asks for. Draw calls are pooled in two class-wide
// lists shared by every panel, and quad index buffers are shared through a small cache, so a panel that
// rebuilds its batches every frame reuses objects and arrays instead of making new ones.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Delegate.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "Runtime/Filters/ScriptApi/MeshClasses.h"
#include "Runtime/Filters/ScriptApi/RendererClasses.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "WidgetKit/Internal/BetterList.h"
#include "WidgetKit/Widgets/UIPanel.h"

namespace kit
{
class UIDrawCall : public api::DuruZizezodov
{
public:
    using OnRenderCallback = zx::Callback<void(zx::Ref<api::Material>)>;
    using DrawCallList = BetterList<zx::Ref<UIDrawCall>>;

    static constexpr int32_t maxIndexBufferCache = 10;

    static void Describe(zx::ClassBuilder<UIDrawCall>& b);
    void Ctor();

    // ---- Pool ----
    static zx::Ref<UIDrawCall> Create(zx::Ref<UIPanel> panel, zx::Ref<api::Material> mat, zx::Ref<api::Texture> tex,
                                      zx::Ref<api::Shader> shader);
    static void Destroy(zx::Ref<UIDrawCall> dc);
    // Whether the draw call may be refilled in place for a run of widgets of this base material: it is active
    // and was made for that material (so its mesh, named after it, is what a new one would make).
    bool CanRenew(zx::Ref<api::Material> mat);
    // Sets the draw call up for a new fill as Destroy and then Create would leave it (the pool's disable and
    // enable, then the panel's settings), keeping its object, mesh and renderer.
    void Renew(zx::Ref<UIPanel> panel, zx::Ref<api::Material> mat, zx::Ref<api::Texture> tex, zx::Ref<api::Shader> shader);
    static void ClearAll();
    static void ReleaseInactive();
    static void ReleaseAll();
    static int32_t Count(zx::Ref<UIPanel> panel);
    static zx::Ref<DrawCallList> get_activeList();
    static zx::Ref<DrawCallList> get_inactiveList();
    static zx::Ref<DrawCallList> get_list() { return get_activeList(); }

    // ---- Geometry ----
    void UpdateGeometry(int32_t count);
    zx::Ref<api::Transform> get_cachedTransform();
    int32_t get_triangles();

    // ---- Material ----
    zx::Ref<api::Material> get_baseMaterial() { return mMaterial; }
    void set_baseMaterial(zx::Ref<api::Material> value);
    zx::Ref<api::Texture> get_mainTexture() { return mTexture; }
    void set_mainTexture(zx::Ref<api::Texture> value);
    zx::Ref<api::Shader> get_shader() { return mShader; }
    void set_shader(zx::Ref<api::Shader> value);
    zx::Ref<api::Material> get_dynamicMaterial() { return mDynamicMat; }
    int32_t get_renderQueue() { return mRenderQueue; }
    void set_renderQueue(int32_t value);
    int32_t get_finalRenderQueue();
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
    bool get_isClipped() { return mClipCount > 0; }

    // ---- Engine messages ----
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void OnWillRenderObject();

    static void ResetForTests();

    int32_t widgetCount;
    int32_t depthStart;
    int32_t depthEnd;
    zx::Ref<UIPanel> manager;
    zx::Ref<UIPanel> panel;
    zx::Ref<api::Texture2D> clipTexture;
    bool alwaysOnScreen;
    zx::Ref<BetterList<api::Vector3>> verts;
    zx::Ref<BetterList<api::Vector3>> norms;
    zx::Ref<BetterList<api::Vector4>> tans;
    zx::Ref<BetterList<api::Vector2>> uvs;
    zx::Ref<BetterList<api::Color32>> cols;
    bool isDirty;
    zx::Ref<OnRenderCallback> onRender;

    static zx::Ref<DrawCallList> mActiveList;
    static zx::Ref<DrawCallList> mInactiveList;
    static zx::Ref<zx::List<zx::Ref<zx::Array<int32_t>>>> mCache;
    static zx::Ref<zx::Array<int32_t>> ClipRange;
    static zx::Ref<zx::Array<int32_t>> ClipArgs;

private:
    static zx::Ref<UIDrawCall> Create(zx::Ref<zx::String> name, zx::Ref<UIPanel> panel, zx::Ref<api::Material> mat,
                                      zx::Ref<api::Texture> tex, zx::Ref<api::Shader> shader);
    static zx::Ref<UIDrawCall> Create(zx::Ref<zx::String> name);
    // The panel's settings every new draw call takes.
    void SetUp(zx::Ref<UIPanel> panel, zx::Ref<api::Material> mat, zx::Ref<api::Texture> tex, zx::Ref<api::Shader> shader);
    static zx::Ref<zx::Array<int32_t>> GenerateCachedIndexBuffer(int32_t vertexCount, int32_t indexCount);

    void UpdateMaterials();
    zx::Ref<api::Material> RebuildMaterial();
    void CreateMaterial();
    void SetClipping(int32_t index, api::Vector4 cr, api::Vector2 soft, float angle);
    void ClearShownMesh();
    void GiveRendererMaterial(zx::Ref<api::Material> mat);

    zx::Ref<api::Material> mMaterial;
    zx::Ref<api::Texture> mTexture;
    zx::Ref<api::Shader> mShader;
    int32_t mClipCount;
    zx::Ref<api::Transform> mTrans;
    zx::Ref<api::Mesh> mMesh;
    zx::Ref<api::MeshFilter> mFilter;
    zx::Ref<api::MeshRenderer> mRenderer;
    zx::Ref<api::Material> mDynamicMat;
    zx::Ref<zx::Array<int32_t>> mIndices;
    bool mRebuildMat;
    bool mLegacyShader;
    int32_t mRenderQueue;
    int32_t mTriangles;
    bool mTextureClip;
    // Set once the "no shader at all" error has been logged, so a draw call that keeps failing says it once.
    bool mNoShaderLogged;
};
} // namespace kit
