// A pile of 1,000 boxes on a floor, every object handling "OnCollisionStay" (every touching pair reported
// and delivered each step), against the same pile with no handlers (no reports at all). Reports the
// messages delivered per step.
#include <benchmark/benchmark.h>

#include "bench/RatioRounds.h"

#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Builds a pile of boxes with or without a listener on each, lets it settle and times the physics
// manager's fixed step. Messages travel from the step through the handler table to OnContact,
// which counts them in s_Messages, and BM_PileStep turns that count into a rate. The engine is
// started once and kept, while each run makes its own pile and destroys it again, so the two
// variants do not share a scene.
const int kBoxes = 1000;
// Counts over the whole process, so a run has to zero it before its timed loop.
long s_Messages = 0;

bool Quiet(LogType, const char*, va_list) { return false; }

// A behaviour under a class the build does not make, standing in for a script with "OnCollisionStay".
class StayListener : public Behaviour
{
public:
    typedef Behaviour Super;
    StayListener(ObjectMemLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    // Make passes this ID to Object::Produce, so it has to be the ID under which StartEngine
    // registers the class. The virtual getter returns the same value.
    static constexpr int GetClassIDStatic() { return kLightClassID; }
    int GetClassIDVirtualInternal() const override { return kLightClassID; }
    int CalculateSupportedMessages() override { return 1; }
};

// Registered for the enter, exit and stay messages alike, so the count is the sum of the three
// kinds.
void OnContact(Object*, int, MessageData&) { ++s_Messages; }

template<class T>
T* Make()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
}

PhysicsManager& StartEngine()
{
    static PhysicsManager* s_Manager = nullptr;
    if (s_Manager)
        return *s_Manager;
    RuntimeInitialize();
    RegisterAllClasses();
    // The listener's class is registered ahead of InitializeAllClasses, together with the engine's
    // own classes.
    RegisterInitializeClassCallback(kLightClassID, &RegisterClassWithSuper<StayListener>, nullptr, nullptr, nullptr);
    Object::InitializeAllClasses();
    Object::CallInitializeClass();
    Velto::GameObject::InitializeMessageIdentifiers();
    // Handlers are added after the message identifiers are initialized and before
    // InitializeMessageHandlers, so they are in place when the handler setup runs.
    for (const MessageIdentifier* m : {&kEnterContact, &kExitContact, &kStayContact})
        Velto::GameObject::RegisterMessageHandler(kLightClassID, *m, &OnContact, kMessageCollision);
    Velto::GameObject::InitializeMessageHandlers();
    ManagerContextInitializeClasses();
    SetLogEntryHandler(&Quiet);
    s_Manager = Make<PhysicsManager>();
    s_Manager->Reset();
    SetManagerPtrInContext(kPhysicsManager, s_Manager);
    s_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    return *s_Manager;
}

Velto::GameObject* MakeObject(const Vector3f& position, std::vector<Object*>& made)
{
    // The transform is attached before the game object awakens and is activated, and is then moved
    // into place. Both objects are added to made, which is the caller's list of what it must
    // destroy.
    Velto::GameObject* go = Make<Velto::GameObject>();
    go->Reset();
    Transform* transform = Make<Transform>();
    transform->Reset();
    go->AddComponentInternal(transform);
    go->AwakeFromLoad(kDefaultAwakeFromLoad);
    go->Activate();
    transform->SetPosition(position);
    made.push_back(go);
    made.push_back(transform);
    return go;
}

std::vector<Object*> MakePile(bool handlers)
{
    std::vector<Object*> made;
    Velto::GameObject* floor = MakeObject(Vector3f(0, -0.5f, 0), made);
    BoxCollider* ground = Make<BoxCollider>();
    ground->Reset();
    ground->SetSize(Vector3f(80, 1, 80));
    floor->AddComponentInternal(ground);
    made.push_back(ground);
    for (int i = 0; i < kBoxes; ++i)
    {
        // Ten layers of 10 x 10: box 347 is in layer 3, row 4, column 7 and lies at x = 2.7, y =
        // 3.65, z = -0.6. The layers start 1.05 apart, so the boxes need the settling steps in
        // BM_PileStep to come to rest.
        const Vector3f p(float(i % 10) * 1.1f - 5, 0.5f + float(i / 100) * 1.05f, float((i / 10) % 10) * 1.1f - 5);
        Velto::GameObject* go = MakeObject(p, made);
        Rigidbody* body = Make<Rigidbody>();
        go->AddComponentInternal(body);
        BoxCollider* box = Make<BoxCollider>();
        box->Reset();
        go->AddComponentInternal(box);
        made.push_back(body);
        made.push_back(box);
        // The listener is the sole difference between the two piles: 5,003 objects with it, 4,003
        // without.
        if (handlers)
        {
            StayListener* listener = Make<StayListener>();
            go->AddComponentInternal(listener);
            made.push_back(listener);
        }
    }
    return made;
}

void Destroy(std::vector<Object*>& made)
{
    for (Object* object : made)
        DestroySingleObject(object);
    // The pointers are stale after the loop, so the list is emptied.
    made.clear();
}

void BM_PileStep(benchmark::State& state)
{
    PhysicsManager& manager = StartEngine();
    std::vector<Object*> made = MakePile(state.range(0) != 0);
    // Let the pile settle into resting contacts first.
    for (int i = 0; i < 100; ++i)
        manager.FixedUpdate();
    // Drops what was counted while the pile settled, chiefly the first contacts, so the rate
    // describes the timed steps.
    s_Messages = 0;
    long steps = 0;
    for (auto _ : state)
    {
        manager.FixedUpdate();
        ++steps;
    }
    // 150,000 messages over 50 steps would show as 3,000. The test avoids a division by zero if
    // the loop never ran.
    state.counters["messages/step"] = steps ? double(s_Messages) / double(steps) : 0;
    Destroy(made);
}
// Argument 1 gives the pile with listeners, 0 the one without.
BENCHMARK(BM_PileStep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
