// `VeltoEngine.EventSystems.UIBehaviour`: the base of every component of the UI framework. Its hooks are
// engine messages found by name; derived classes override the C++ virtuals.
#pragma once

#include "Runtime/Export/ScriptApi/Component.h"

namespace api::ui
{
class UIBehaviour : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIBehaviour>& b);

    // Public in C++ so that the describe block finds them as messages; scripts see them as protected.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual bool IsActive();
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnBeforeTransformParentChanged() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnDidApplyAnimationProperties() {}
    virtual void OnCanvasGroupChanged() {}

    // True once the component has been destroyed, though this script object lives on.
    bool IsDestroyed();
};
} // namespace api::ui
