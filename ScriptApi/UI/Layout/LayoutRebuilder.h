// `LayoutRebuilder` and `LayoutUtility` (namespace VeltoEngine.UI): a rebuilder names one layout root and
// lays out its subtree in the registry's Layout stage, widths over the whole subtree before heights;
// `MarkLayoutForRebuild` finds the root a chain of active layout groups leads to and queues it once. The
// utility resolves the effective sizes of a rect from its enabled layout elements by priority.
#pragma once

#include <unordered_map>

#include "Runtime/UI/ScriptApi/RectTransform.h"
#include "ScriptApi/UI/CanvasUpdateRegistry.h"
#include "ScriptApi/UI/Layout/LayoutInterfaces.h"
#include "ScriptApi/UI/Utilities.h"

namespace api::ui
{
// Equal, and hashed alike, when they name the same rect transform, so the layout queue holds a root once.
// A class whose equality is its one field stands in for the value type.
class LayoutRebuilder : public zx::Object, public ICanvasElement
{
public:
    static void Describe(zx::ClassBuilder<LayoutRebuilder>& b);
    void Ctor(zx::Ref<api::RectTransform> controller) { m_ToRebuild = controller; }

    static void MarkLayoutForRebuild(zx::Ref<api::RectTransform> rect);
    // A queued rebuilder after its frame: kept (naming no rect) for a later mark, so that marking a layout every
    // frame makes no script object once the pool holds as many as a frame queues.
    static void ReturnToPool(LayoutRebuilder& rebuilder);
    // The serial of the layout rebuild running now (a nested one has its own), 0 outside every rebuild.
    static uint64_t CurrentRebuild() { return s_CurrentRebuild; }

    void Rebuild(CanvasUpdate executing) override;
    zx::Ref<api::Transform> get_transform() override { return m_ToRebuild; }
    bool IsDestroyed() override { return !m_ToRebuild; }
    bool Equals(zx::Ref<LayoutRebuilder> other);
    bool Equals(zx::Ref<zx::Object> other) override;
    int32_t GetHashCode() override;
    zx::Ref<zx::String> ToString() override;

    static void ResetForTests();

    zx::Ref<api::RectTransform> m_ToRebuild;

    using ComponentAction = zx::Callback<void(zx::Ref<api::Component>)>;
    using ComponentPredicate = zx::Callback<bool(zx::Ref<api::Component>)>;
    static inline zx::Ref<ComponentAction> s_CalculateHorizontal;
    static inline zx::Ref<ComponentAction> s_SetHorizontal;
    static inline zx::Ref<ComponentAction> s_CalculateVertical;
    static inline zx::Ref<ComponentAction> s_SetVertical;
    static inline zx::Ref<ComponentPredicate> s_IsDisabled;
    static inline bool s_SubscribedReapply;
    static inline uint64_t s_CurrentRebuild = 0;
    static inline uint64_t s_LastRebuild = 0;

private:
    static void MarkLayoutRootForRebuild(zx::Ref<api::RectTransform> controller);
    static zx::Ref<LayoutRebuilder> TakeFromPool(zx::Ref<api::RectTransform> controller);
    static inline uint32_t s_PoolHandle = 0; // a collector handle on the list of pooled rebuilders
    static bool ValidLayoutGroup(zx::Ref<api::RectTransform> parent);
    static bool ValidController(zx::Ref<api::RectTransform> layoutRoot);
    static void StripDisabledBehavioursFromList(zx::Ref<ComponentList> components);
    enum class Pass
    {
        Horizontal,
        Vertical,
    };
    static void PerformLayoutCalculation(zx::Ref<api::RectTransform> rect, Pass pass);
    static void PerformLayoutControl(zx::Ref<api::RectTransform> rect, Pass pass);
    static void ReapplyDrivenProperties(zx::Ref<api::RectTransform> driven);
    static void EnsureStatics();
};

class LayoutUtility : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<LayoutUtility>& b);
    using Property = zx::Callback<float(zx::Ref<ILayoutElement>)>;

    // A rect's minimum, preferred and flexible size on one axis, each as its own query gives it.
    struct Sizes
    {
        float min, preferred, flexible;
    };
    // The three in one walk over the rect's layout elements (each element's priority read once).
    static Sizes GetSizes(zx::Ref<api::RectTransform> rect, int32_t axis);
    static float GetMinSize(zx::Ref<api::RectTransform> rect, int32_t axis);
    static float GetPreferredSize(zx::Ref<api::RectTransform> rect, int32_t axis);
    static float GetFlexibleSize(zx::Ref<api::RectTransform> rect, int32_t axis);
    static float GetMinWidth(zx::Ref<api::RectTransform> rect);
    static float GetPreferredWidth(zx::Ref<api::RectTransform> rect);
    static float GetFlexibleWidth(zx::Ref<api::RectTransform> rect);
    static float GetMinHeight(zx::Ref<api::RectTransform> rect);
    static float GetPreferredHeight(zx::Ref<api::RectTransform> rect);
    static float GetFlexibleHeight(zx::Ref<api::RectTransform> rect);
    static float GetLayoutProperty(zx::Ref<api::RectTransform> rect, zx::Ref<Property> property, float defaultValue);
    static float GetLayoutProperty(zx::Ref<api::RectTransform> rect, zx::Ref<Property> property, float defaultValue,
                                   zx::Ref<ILayoutElement>& source);

    static void ResetForTests();

    // One selector per query, made on first use.
    static inline zx::Ref<Property> s_MinWidth, s_MinWidthForPreferred, s_PreferredWidth, s_FlexibleWidth;
    static inline zx::Ref<Property> s_MinHeight, s_MinHeightForPreferred, s_PreferredHeight, s_FlexibleHeight;
};

// Whether the object implements I (answered per class after the first, CastMemo.h).
template <class I> bool ClassImplements(zx::Object* object) { return zx::DynamicAs<I>(object) != nullptr; }

// The components of `go` that implement I, in component order, appended to `results`.
template <class I> void GetComponentsImplementing(zx::Ref<api::GameObject> go, zx::Ref<ComponentList> results)
{
    zx::Ref<ComponentList> all = ComponentListPool::Get();
    go->GetComponents<api::Component>(all);
    for (int32_t i = 0; i < all->Count(); ++i)
        if (zx::Object* component = (*all)[i].GetObject(); component != nullptr && ClassImplements<I>(component))
            results->Add((*all)[i]);
    ComponentListPool::Release(all);
}

void RegisterLayoutClasses(const char* image);
} // namespace api::ui
