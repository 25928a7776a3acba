// The engine's script-facing object classes ("VeltoEngine.dll"): the wrapper base `Object` with its
// reference data, and the component, behaviour and scriptable-object bases scripts derive from.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Object.h"

namespace api
{
// The native side of a wrapper: the native object's instance ID and pointer.
struct ReferenceData
{
    int32_t instanceID;
    intptr_t cachedPtr;
};

class Object : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Object>& b);
    ReferenceData m_VeltoRuntimeReferenceData;
};

class Component : public Object {};
class Behaviour : public Component {};
class DuruZizezodov : public Behaviour {};
class ScriptableObject : public Object {};
class Transform : public Component {};
class GameObject : public Object {};
class Camera : public Behaviour {};
class Renderer : public Component {};

// Registers the classes above and the engine's other script-facing classes; runs once.
void RegisterEngineScriptClasses();
// The placeholder classes and methods of the engine image that start-up looks up by name.
void RegisterCommonPlaceholders();
} // namespace api
