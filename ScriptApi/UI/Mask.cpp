// The mask component and the stencil material cache.
#include "ScriptApi/UI/Mask.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "ScriptApi/UI/Layout/LayoutRebuilder.h"

namespace api::ui
{
namespace
{
// Both kinds of material copy made here carry these flags, and the code destroys both itself: a
// shared stencil copy when its count reaches zero, a mask's private copy in ClearCachedMaterial.
const api::HideFlags kHideAndDontSave = api::HideFlags(13);

std::string NameOf(const zx::Ref<api::Material>& material) { return zx::ToUtf8(material->get_name()); }
} // namespace

// ---- StencilMaterial ----------------------------------------------------------------------------

zx::Ref<zx::List<zx::Ref<StencilMaterial::MatEntry>>> StencilMaterial::Entries()
{
    // Made on demand, so Add and Remove also work right after ResetForTests has set the list to
    // null.
    if (m_List.IsNull())
        m_List = zx::New<zx::List<zx::Ref<MatEntry>>>();
    return m_List;
}

namespace
{
api::ShaderPropertyID s_StencilID("_Stencil");
api::ShaderPropertyID s_StencilCompID("_StencilComp");
api::ShaderPropertyID s_ColorMaskID("_ColorMask");
} // namespace

void StencilMaterial::ResetForTests()
{
    m_List = nullptr;
    for (api::ShaderPropertyID* id : {&s_StencilID, &s_StencilCompID, &s_ColorMaskID})
        id->Forget();
}

// Gives out one shared copy per pair of base material and stencil value. A call that returns a
// material adds one to its count and has to be matched by one Remove of that same material. The
// result is null, with nothing counted, for a stencil value of 0 or less, a missing base material,
// or one without the _Stencil property.
zx::Ref<api::Material> StencilMaterial::Add(zx::Ref<api::Material> baseMat, int32_t stencilID)
{
    if (stencilID <= 0 || !baseMat)
        return nullptr;
    if (!baseMat->HasProperty(s_StencilID.Get()))
    {
        api::Debug::LogWarning(zx::Str("Material " + NameOf(baseMat) + " doesn't have stencil properties"), baseMat);
        return nullptr;
    }
    zx::Ref<zx::List<zx::Ref<MatEntry>>> list = Entries();
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        zx::Ref<MatEntry> entry = (*list)[i];
        // Both parts of the key must match: the same base material asked for with values 1 and 3
        // yields two entries and two copies. Asked for twice with 1, it yields the same copy and a
        // count of 2.
        if (entry->baseMat == baseMat && entry->stencilID == stencilID)
        {
            ++entry->count;
            return entry->customMat;
        }
    }
    zx::Ref<MatEntry> entry = zx::New<MatEntry>();
    entry->count = 1;
    entry->baseMat = baseMat;
    entry->customMat = zx::New<api::Material>(baseMat);
    // A base material named "Icon" with stencil value 3 gives the name "Stencil 3 (Icon)".
    entry->customMat->set_name(zx::Str("Stencil " + std::to_string(stencilID) + " (" + NameOf(baseMat) + ")"));
    entry->customMat->set_hideFlags(kHideAndDontSave);
    entry->stencilID = stencilID;
    // An int property is set as its float, as Material.SetInt does.
    if (baseMat->HasProperty(s_StencilCompID.Get()))
        entry->customMat->SetFloat(s_StencilCompID.Get(), 3.0f);
    entry->customMat->SetFloat(s_StencilID.Get(), static_cast<float>(stencilID));
    list->Add(entry);
    return entry->customMat;
}

// Takes the copy that Add returned, not the base material. Null, or a material with no entry in
// the list, changes nothing.
void StencilMaterial::Remove(zx::Ref<api::Material> customMat)
{
    if (!customMat)
        return;
    zx::Ref<zx::List<zx::Ref<MatEntry>>> list = Entries();
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        zx::Ref<MatEntry> entry = (*list)[i];
        if (!(entry->customMat == customMat))
            continue;
        // Other users still hold the copy. With a count of 2, the first call stops here at 1 and
        // the second goes on to destroy the material.
        if (--entry->count > 0)
            return;
        Misc::DestroyImmediate(entry->customMat);
        entry->baseMat = nullptr;
        // Removing inside the loop does not upset the index, because the method returns straight
        // after.
        list->RemoveAt(i);
        return;
    }
}

void StencilMaterial::MatEntry::Describe(zx::ClassBuilder<MatEntry>& b)
{
    b.Field("baseMat", &MatEntry::baseMat).Public();
    b.Field("customMat", &MatEntry::customMat).Public();
    b.Field("count", &MatEntry::count).Public();
    b.Field("stencilID", &MatEntry::stencilID).Public();
}

void StencilMaterial::Describe(zx::ClassBuilder<StencilMaterial>& b)
{
    b.Static("m_List", &m_List);
    b.Method<&StencilMaterial::Add>("Add");
    b.Method<&StencilMaterial::Remove>("Remove");
}

// ---- Mask ---------------------------------------------------------------------------------------

void Mask::Ctor()
{
    UIBehaviour::Ctor();
    m_ShowMaskGraphic = true;
}

zx::Ref<Graphic> Mask::get_graphic()
{
    // Searched for again as long as none is cached, so a graphic added after the mask is still
    // picked up.
    if (!m_Graphic)
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

zx::Ref<api::RectTransform> Mask::get_rectTransform()
{
    if (m_RectTransform.IsNull())
        m_RectTransform = GetComponent<api::RectTransform>();
    return m_RectTransform;
}

// The flag reaches the screen only through the colour mask that GetModifiedMaterial writes, so a
// change has to mark the graphic's material dirty. Setting the same value again costs nothing.
void Mask::set_showMaskGraphic(bool value)
{
    if (m_ShowMaskGraphic == value)
        return;
    m_ShowMaskGraphic = value;
    if (zx::Ref<Graphic> graphic = get_graphic())
        graphic->SetMaterialDirty();
}

// A mask without a graphic has nothing to write into the stencil, so being active is not enough.
bool Mask::MaskEnabled() { return IsActive() && static_cast<bool>(get_graphic()); }

void Mask::OnEnable()
{
    UIBehaviour::OnEnable();
    NotifyMaskStateChanged();
}

void Mask::OnDisable()
{
    UIBehaviour::OnDisable();
    // The private copy goes before the graphic is marked dirty; once the mask is inactive,
    // GetModifiedMaterial hands the base material back unchanged and makes no new copy.
    ClearCachedMaterial();
    NotifyMaskStateChanged();
}

// Passes the current state to two audiences: the mask's own graphic, whose renderer is told
// whether it is a mask, and the maskable components on objects below, which have to work out their
// stencil state again. Runs on enable, on disable and when a sibling graphic is switched on or
// off.
void Mask::NotifyMaskStateChanged()
{
    if (zx::Ref<Graphic> graphic = get_graphic())
    {
        graphic->get_canvasRenderer()->set_isMask(IsActive());
        graphic->SetMaterialDirty();
    }
    zx::Ref<ComponentList> components = ComponentListPool::Get();
    GetComponentsInChildren<api::Component>(false, components);
    zx::Ref<api::GameObject> own = get_gameObject();
    for (int32_t i = 0; i < components->Count(); ++i)
    {
        zx::Ref<api::Component> component = (*components)[i];
        // The search also returns components of the mask's own object; those are skipped, since
        // its graphic was dealt with above and is the mask, not something below it.
        if (!component || component->get_gameObject() == own)
            continue;
        if (IMaskable* maskable = zx::DynamicAs<IMaskable>(component.GetObject()))
            maskable->ParentMaskStateChanged();
    }
    // The list is borrowed from a pool, so an early return added above would have to release it
    // too.
    ComponentListPool::Release(components);
}

// Called on disable and at the start of GetModifiedMaterial, which keeps a mask to one private
// copy at a time.
void Mask::ClearCachedMaterial()
{
    if (m_RenderMaterial)
        Misc::DestroyImmediate(m_RenderMaterial);
    m_RenderMaterial = nullptr;
}

bool Mask::IsRaycastLocationValid(api::Vector2 sp, zx::Ref<api::Camera> eventCamera)
{
    // Only the rectangle counts here, not the shape that the graphic draws into the stencil.
    return api::RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), sp, eventCamera);
}

// Returns the base material itself while the mask is inactive, otherwise a fresh copy that the
// mask owns. The copy lives until the next call or until the mask is disabled, so a caller must
// not destroy it or keep it beyond that.
zx::Ref<api::Material> Mask::GetModifiedMaterial(zx::Ref<api::Material> baseMaterial)
{
    // Done before the active check, so the previous copy is destroyed on both paths.
    ClearCachedMaterial();
    if (!IsActive())
        return baseMaterial;
    zx::Ref<api::Material> copy = zx::New<api::Material>(baseMaterial);
    copy->set_name(zx::Str("Mask  (" + NameOf(baseMaterial) + ")"));
    copy->set_hideFlags(kHideAndDontSave);
    m_RenderMaterial = copy;
    // The colour mask is 15 when the graphic is to be shown and 0 when it is hidden. A material
    // without the property only causes a warning; the copy is returned all the same.
    if (copy->HasProperty(s_ColorMaskID.Get()))
        copy->SetFloat(s_ColorMaskID.Get(), m_ShowMaskGraphic ? 15.0f : 0.0f);
    else
        api::Debug::LogWarning(zx::Str("Material " + zx::ToUtf8(baseMaterial->ToString()) + " doesn't have color mask"),
                               baseMaterial);
    return m_RenderMaterial;
}

void Mask::Describe(zx::ClassBuilder<Mask>& b)
{
    b.Implements<IGraphicEnabledDisabled>();
    b.Implements<IMask>();
    b.Implements<ICanvasRaycastFilter>();
    b.Implements<IMaterialModifier>();
    b.Attribute<api::ExecuteInEditMode>();
    b.Attribute<api::AddComponentMenu>("UI/Mask", 13);
    // Data saved under the earlier name m_ShowGraphic still loads into this field.
    b.Field("m_ShowMaskGraphic", &Mask::m_ShowMaskGraphic).SerializeField().FormerlySerializedAs("m_ShowGraphic");
    // This and the next two fields are caches filled at run time, so they are kept out of saved
    // data.
    b.Field("m_RenderMaterial", &Mask::m_RenderMaterial).NonSerialized();
    b.Field("m_Graphic", &Mask::m_Graphic).NonSerialized();
    b.Field("m_RectTransform", &Mask::m_RectTransform).NonSerialized();
    b.Method<&Mask::get_graphic>("get_graphic");
    b.Method<&Mask::get_rectTransform>("get_rectTransform");
    b.Method<&Mask::get_showMaskGraphic>("get_showMaskGraphic");
    b.Method<&Mask::set_showMaskGraphic>("set_showMaskGraphic");
    b.Method<&Mask::MaskEnabled>("MaskEnabled").Virtual();
    b.Method<&Mask::OnSiblingGraphicEnabledDisabled>("OnSiblingGraphicEnabledDisabled").Virtual();
    b.Method<&Mask::IsRaycastLocationValid>("IsRaycastLocationValid").Virtual();
    b.Method<&Mask::GetModifiedMaterial>("GetModifiedMaterial").Virtual();
}

void RegisterMaskClasses(const char* image)
{
    zx::RegisterClass<StencilMaterial::MatEntry, zx::Object>(image, "VeltoEngine.UI", "StencilMaterial/MatEntry");
    zx::RegisterClass<StencilMaterial, zx::Object>(image, "VeltoEngine.UI", "StencilMaterial");
    zx::RegisterClass<Mask, UIBehaviour>(image, "VeltoEngine.UI", "Mask");
}
} // namespace api::ui
