// Native bindings of `VeltoEngine.GameObject`: creation, component queries, activity, layer, tag and
// messages. Every member resolves the instance with GetReference, so a destroyed game object throws.
#include "Runtime/BaseClasses/ComponentStateVersion.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptBindings/GameObjectBindingHelpers.h"
#include "Runtime/Export/ScriptObjectCreation.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/ScriptingObjectServices.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"

// Serves the script GameObject by resolving the instance and passing the call to the native
// object, the component queries or the shared tag helpers. Creation is the exception: the script
// object exists before the native one, so its wrapper arrives unconnected and is tied to a newly
// made game object. Results that are objects go back as script wrappers. The assertions guard the
// calling convention: an instance arrives as one pointer, so its wrapper type may hold nothing
// more.
static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<Velto::GameObject>>);
static_assert(kIsSinglePointerArgument<ScriptingObjectOfType<Velto::GameObject>>);

namespace
{
using GameObjectSelf = ReadOnlyScriptingObjectOfType<Velto::GameObject>;

ScriptingObjectPtr GameObject_CUSTOM_Internal_CreateGameObject(ScriptingObjectOfType<Velto::GameObject> mono, ICallString name)
{
    const std::string text = name.IsNull() ? std::string() : name.AsUTF8();
    // Null and empty are kept apart: a null name goes on as nullptr, "" as a pointer to empty
    // text. The copy in `text` has to outlive this call, which gets a pointer into it.
    Velto::GameObject& gameObject = MonoCreateGameObject(name.IsNull() ? nullptr : text.c_str());
    // The native object has to exist before the waiting script wrapper can be tied to it, hence
    // the order.
    return Scripting::ConnectScriptingWrapperToObject(mono.GetScriptingObject(), &gameObject);
}

ScriptingObjectPtr GameObject_CUSTOM_Internal_AddComponentWithType(GameObjectSelf self, ScriptingObjectPtr componentType)
{
    return MonoAddComponentWithType(*self, componentType);
}

ScriptingObjectPtr GameObject_CUSTOM_GetComponent(GameObjectSelf self, ScriptingObjectPtr type)
{
    return ScriptingGetComponentOfType(*self, type, true);
}

ScriptingArrayPtr GameObject_CUSTOM_GetComponentsInternal(GameObjectSelf self, ScriptingObjectPtr type,
                                                          ScriptingBool isGenericTypeArray, ScriptingBool recursive,
                                                          ScriptingBool includeInactive, ScriptingBool reverse)
{
    // The script chooses every flag here, while Component's matching call fixes them.
    return ScriptingGetComponentsOfType(*self, type, isGenericTypeArray, recursive, includeInactive, reverse);
}

void GameObject_CUSTOM_GetComponentsForListInternal(GameObjectSelf self, ScriptingObjectPtr searchType,
                                                    ScriptingObjectPtr listElementType, ScriptingBool recursive,
                                                    ScriptingBool includeInactive, ScriptingBool reverse,
                                                    ScriptingObjectPtr resultList)
{
    // What is searched for and what the list holds are given as separate types; matches go into
    // resultList and nothing is returned.
    ScriptingGetComponentsOfType(*self, searchType, listElementType, recursive, includeInactive, reverse, resultList);
}

ScriptingObjectPtr GameObject_Get_Custom_PropTransform(GameObjectSelf self)
{
    return Scripting::ScriptingWrapperFor(self->QueryComponentTransform());
}

// Renderer, collider and the other shortcuts with false also find derived components; light passes
// true and so matches only its own class.
ScriptingObjectPtr GameObject_Get_Custom_PropRigidbody(GameObjectSelf self) { return FirstComponentWrapper(*self, kRigidbodyClassID, false); }
ScriptingObjectPtr GameObject_Get_Custom_PropLight(GameObjectSelf self) { return FirstComponentWrapper(*self, kLightClassID, true); }
ScriptingObjectPtr GameObject_Get_Custom_PropRenderer(GameObjectSelf self) { return FirstComponentWrapper(*self, kRendererClassID, false); }
ScriptingObjectPtr GameObject_Get_Custom_PropAudio(GameObjectSelf self) { return FirstComponentWrapper(*self, kAudioSourceClassID, false); }
ScriptingObjectPtr GameObject_Get_Custom_PropGuiText(GameObjectSelf self) { return FirstComponentWrapper(*self, kGUITextClassID, false); }
ScriptingObjectPtr GameObject_Get_Custom_PropGuiTexture(GameObjectSelf self) { return FirstComponentWrapper(*self, kGUITextureClassID, false); }
ScriptingObjectPtr GameObject_Get_Custom_PropCollider(GameObjectSelf self) { return FirstComponentWrapper(*self, kColliderClassID, false); }
ScriptingObjectPtr GameObject_Get_Custom_PropParticleSystem(GameObjectSelf self)
{
    return FirstComponentWrapper(*self, kParticleSystemShortcutClassID, false);
}

int GameObject_Get_Custom_PropLayer(GameObjectSelf self) { return static_cast<int>(self->GetLayer()); }
// Out-of-range layers (negative ones too, compared unsigned) are refused with a logged error.
void GameObject_Set_Custom_PropLayer(GameObjectSelf self, int value) { self->SetLayer(static_cast<uint32_t>(value)); }
void GameObject_CUSTOM_SetActive(GameObjectSelf self, ScriptingBool value) { self->SetSelfActive(value != 0); }
// This is the object's own flag, as SetActive sets it. The activeInHierarchy getter asks IsActive
// instead, so a child switched on under an inactive parent can read true here and false there.
ScriptingBool GameObject_Get_Custom_PropActiveSelf(GameObjectSelf self) { return self->IsSelfActive(); }
ScriptingBool GameObject_Get_Custom_PropActiveInHierarchy(GameObjectSelf self) { return self->IsActive(); }
ScriptingStringPtr GameObject_Get_Custom_PropTag(GameObjectSelf self) { return TagNameOrThrow(self->GetTag()); }
// An undefined name throws during the lookup, before SetTag, so the object keeps its old tag.
void GameObject_Set_Custom_PropTag(GameObjectSelf self, ICallString value) { self->SetTag(ExtractTagThrowing(value)); }
void GameObject_Set_Custom_PropIsStatic(GameObjectSelf self, ScriptingBool value) { self->SetIsStaticDeprecated(value != 0); }

void GameObject_CUSTOM_SendMessage(GameObjectSelf self, ICallString methodName, ScriptingObjectPtr value, int)
{
    Scripting::SendScriptingMessage(*self, methodName.AsUTF8(), value, 0);
}

// Takes no instance: the version is not tied to one game object, so a new number tells that
// something changed, not where.
int GameObject_CUSTOM_Internal_GetComponentStateVersion() { return static_cast<int>(Velto::GetComponentStateVersion()); }
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Export/ScriptBindings/GameObjectInternalCalls.inc"
#undef INTERNAL_CALL
