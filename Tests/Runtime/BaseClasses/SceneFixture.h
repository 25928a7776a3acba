// Test fixture for scenes: the registry with the class callbacks run, message handlers built, and helpers
// that make game objects with transforms. A recording component logs what reaches it; the rect transform
// is the UI module's own, from the build's class list.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Runtime/BaseClasses/SceneObjects.h"
#include "Tests/Support/TestClassIDs.h"

// The little-endian 32-bit word at a byte offset of a stored form.
inline uint32_t StoredWord(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t word = 0;
    if (offset + 4 <= bytes.size())
        std::memcpy(&word, bytes.data() + offset, 4);
    return word;
}

inline float StoredFloat(const std::vector<uint8_t>& bytes, size_t offset)
{
    const uint32_t word = StoredWord(bytes, offset);
    float value;
    std::memcpy(&value, &word, 4);
    return value;
}

// What reached the recording components, as "name:event" lines.
inline std::vector<std::string>& SceneEvents()
{
    static std::vector<std::string> s_Events;
    return s_Events;
}

// A component of its own class that records awakes and deactivations.
class RecordingComponent : public Velto::Component
{
public:
    typedef Velto::Component Super;
    static constexpr ClassIDTableEntry kClassEntry{kRecordingComponentClassID, "RecordingComponent", kComponentClassID, false};
    RecordingComponent(ObjectMemLabel label, ObjectCreationMode mode) : Velto::Component(label, mode) {}
    static constexpr int GetClassIDStatic() { return kRecordingComponentClassID; }
    int GetClassIDVirtualInternal() const override { return kRecordingComponentClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        Super::AwakeFromLoad(mode);
        SceneEvents().push_back(std::string(GetName()) + ":awake" + std::to_string(mode));
    }
    void Deactivate(Velto::DeactivateOperation operation) override
    {
        SceneEvents().push_back(std::string(GetName()) + ":deactivate" + std::to_string(operation));
        if (onDeactivate)
            onDeactivate(*this);
    }
    void (*onDeactivate)(RecordingComponent&) = nullptr;
};

class SceneFixture : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        StartRegistry([this] {
            RegisterInitializeClassCallback(kRecordingComponentClassID, &RegisterClassWithSuper<RecordingComponent>, nullptr,
                                            nullptr, nullptr);
            RegisterExtraClasses();
        });
        // As the engine starts: messages are numbered before classes register their handlers.
        Velto::GameObject::InitializeMessageIdentifiers();
        Object::CallInitializeClass();
        RegisterHandlers();
        Velto::GameObject::InitializeMessageHandlers();
        SceneEvents().clear();
    }

    void TearDown() override
    {
        // Components first: a game object's list still names them while they go.
        std::vector<Object*> all;
        Object::FindObjectsOfType(kObjectClassID, &all, true);
        for (Object* o : all)
            if (!o->IsDerivedFrom(kGameObjectClassID))
                DestroySingleObject(o);
        all.clear();
        Object::FindObjectsOfType(kObjectClassID, &all, true);
        for (Object* o : all)
            DestroySingleObject(o);
        ObjectModelFixture::TearDown();
    }

    // Hooks for derived fixtures, run while the registry starts.
    virtual void RegisterExtraClasses() {}
    virtual void RegisterHandlers() {}

    Velto::GameObject* MakeGameObject(const char* name, Transform* parent = nullptr, bool active = true)
    {
        return MakeGameObjectWithTransform(name, parent, active);
    }

    template<class T>
    T* AddComponent(Velto::GameObject* go)
    {
        return AddNewComponent<T>(go);
    }
};
