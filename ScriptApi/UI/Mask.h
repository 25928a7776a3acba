// Stencil masks (namespace VeltoEngine.UI): `Mask` turns the graphic of its game object into a stencil
// writer, draws it with a private copy of its material whose colour writes follow `showMaskGraphic`, and
// limits hits below it to its rect; `StencilMaterial` shares one counted copy of a material per stencil
// value among the graphics below the same masks.
#pragma once

#include "ScriptApi/UI/Graphic.h"

namespace api::ui
{
class StencilMaterial : public zx::Object
{
public:
    class MatEntry : public zx::Object
    {
    public:
        static void Describe(zx::ClassBuilder<MatEntry>& b);
        zx::Ref<api::Material> baseMat;
        zx::Ref<api::Material> customMat;
        int32_t count;
        int32_t stencilID;
    };

    static void Describe(zx::ClassBuilder<StencilMaterial>& b);
    static zx::Ref<api::Material> Add(zx::Ref<api::Material> baseMat, int32_t stencilID);
    static void Remove(zx::Ref<api::Material> customMat);
    static zx::Ref<zx::List<zx::Ref<MatEntry>>> Entries();
    static void ResetForTests();

    static inline zx::Ref<zx::List<zx::Ref<MatEntry>>> m_List;
};

class Mask : public UIBehaviour,
             public IGraphicEnabledDisabled,
             public IMask,
             public ICanvasRaycastFilter,
             public IMaterialModifier
{
public:
    static void Describe(zx::ClassBuilder<Mask>& b);
    void Ctor();

    zx::Ref<Graphic> get_graphic();
    zx::Ref<api::RectTransform> get_rectTransform();
    bool get_showMaskGraphic() { return m_ShowMaskGraphic; }
    void set_showMaskGraphic(bool value);

    void OnEnable() override;
    void OnDisable() override;
    bool MaskEnabled() override;
    void OnSiblingGraphicEnabledDisabled() override { NotifyMaskStateChanged(); }
    bool IsRaycastLocationValid(api::Vector2 sp, zx::Ref<api::Camera> eventCamera) override;
    zx::Ref<api::Material> GetModifiedMaterial(zx::Ref<api::Material> baseMaterial) override;

    bool m_ShowMaskGraphic;
    zx::Ref<api::Material> m_RenderMaterial;
    zx::Ref<Graphic> m_Graphic;
    zx::Ref<api::RectTransform> m_RectTransform;

private:
    void NotifyMaskStateChanged();
    void ClearCachedMaterial();
};

void RegisterMaskClasses(const char* image);
} // namespace api::ui
