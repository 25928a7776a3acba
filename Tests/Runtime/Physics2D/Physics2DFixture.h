// Test fixture for the 2D physics module: a scene with the module's classes initialised (so the world
// exists), a settings object in its manager slot, and a recording behaviour that logs the 2D messages
// its game object receives together with what each receiver's record shows.
#pragma once

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "External/Box2D/Box2D/Common/b2Settings.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tests/Runtime/BaseClasses/SceneFixture.h"

// Records 2D contact messages so tests can check who received what, and in which order.
// RegisterHandlers binds six messages to RecordContactMessage under the recorder's class ID; a
// message reaching a ContactRecorder is then appended to the one list behind ContactEvents(),
// which EventTexts and CountEvents read. That list outlives a single test, so SetUp and TearDown
// both empty it. The builder methods create a component, reset it, attach it and only then size
// it, and Step drives the physics manager.
struct ContactEvent
{
    std::string text;  // "receiver:message"
    Collision2DView view;
    Collider2D* otherCollider = nullptr;  // trigger messages
    int stateAtSend = 0;
};

// A static local in an inline function is one object across all sources that include this header,
// so handlers and tests share the same list.
inline std::vector<ContactEvent>& ContactEvents()
{
    static std::vector<ContactEvent> s_Events;
    return s_Events;
}

// Registered under a class the build does not make; receives the six 2D messages.
class ContactRecorder : public Behaviour
{
public:
    typedef Behaviour Super;
    ContactRecorder(ObjectMemLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    // Must agree with GetClassIDVirtualInternal and with the ID used in RegisterHandlers: the
    // handler casts its receiver to ContactRecorder unchecked, relying on that registration.
    static constexpr int GetClassIDStatic() { return kLightClassID; }
    int GetClassIDVirtualInternal() const override { return kLightClassID; }

    // Runs after recording, on the receiver (tests disable colliders from callbacks).
    void (*onMessage)(ContactRecorder&, const std::string& message) = nullptr;
};

// The message is a template argument, so each instantiation is a plain function pointer that
// already knows its own name; the handler's signature has no room to pass it.
template<const MessageIdentifier* Message>
void RecordContactMessage(Object* receiver, int, MessageData& data)
{
    ContactRecorder& recorder = *static_cast<ContactRecorder*>(receiver);
    ContactEvent event;
    event.text = std::string(recorder.GetName()) + ":" + Message->messageName;
    // The payload type decides how the data pointer may be read. Collision messages fill view and
    // stateAtSend; trigger messages leave those at their defaults and set otherCollider instead.
    if (data.type == kMessageCollision2D)
    {
        const Collision2D& record = *data.GetPointer<Collision2D>();
        event.view = MakeCollision2DView(record);
        // Copied as a number during the send, so a later change to the record's state does not
        // alter what the event shows.
        event.stateAtSend = record.state;
    }
    else
        event.otherCollider = data.GetPointer<Collider2D>();
    // Logged before the callback runs, so messages the callback itself sets off come after this
    // one in the list.
    ContactEvents().push_back(event);
    if (recorder.onMessage)
        recorder.onMessage(recorder, Message->messageName);
}

class Physics2DFixture : public SceneFixture
{
protected:
    // The tuning values are reset before the base fixture starts the scene, and the settings
    // object is created after it because Create needs that scene. Clearing the list last also
    // drops anything recorded during set-up.
    void SetUp() override
    {
        b2ResetTuningValues();
        SceneFixture::SetUp();
        settings = Create<Physics2DSettings>();
        SetManagerPtrInContext(kPhysics2DSettings, settings);
        ContactEvents().clear();
    }

    void TearDown() override
    {
        // Events hold plain collider pointers, so they go before the scene that owns the colliders
        // is torn down.
        ContactEvents().clear();
        SceneFixture::TearDown();
        // Tuning values are global to Box2D; resetting them here too keeps a test's changes from
        // reaching tests that do not use this fixture.
        b2ResetTuningValues();
    }

    void RegisterExtraClasses() override
    {
        RecordStandIn<ContactRecorder>();
    }

    void RegisterHandlers() override
    {
        using Velto::GameObject;
        // Each message appears twice, as the key and as the template argument. The two must match,
        // or events would be logged under another message's name. The last argument names the
        // payload type, the one RecordContactMessage branches on.
        GameObject::RegisterMessageHandler(kLightClassID, kCollisionEnter2D, &RecordContactMessage<&kCollisionEnter2D>,
                                           kMessageCollision2D);
        GameObject::RegisterMessageHandler(kLightClassID, kCollisionStay2D, &RecordContactMessage<&kCollisionStay2D>,
                                           kMessageCollision2D);
        GameObject::RegisterMessageHandler(kLightClassID, kCollisionExit2D, &RecordContactMessage<&kCollisionExit2D>,
                                           kMessageCollision2D);
        GameObject::RegisterMessageHandler(kLightClassID, kTriggerEnter2D, &RecordContactMessage<&kTriggerEnter2D>,
                                           kCollider2DClassID);
        GameObject::RegisterMessageHandler(kLightClassID, kTriggerStay2D, &RecordContactMessage<&kTriggerStay2D>,
                                           kCollider2DClassID);
        GameObject::RegisterMessageHandler(kLightClassID, kTriggerExit2D, &RecordContactMessage<&kTriggerExit2D>,
                                           kCollider2DClassID);
    }

    // A game object at (x, y) with a recorder; under `parent` when given.
    Velto::GameObject* MakeObject(const char* name, float x, float y, Transform* parent = nullptr)
    {
        Velto::GameObject* go = MakeGameObject(name, parent);
        go->GetTransform().SetPosition(Vector3f(x, y, 0.0f));
        ContactRecorder* recorder = AddComponent<ContactRecorder>(go);
        // The handler takes the first half of an event's text from this name: a recorder named
        // "Box" yields texts that start with "Box:".
        recorder->SetName(name);
        return go;
    }

    Rigidbody2D* AddBody(Velto::GameObject* go)
    {
        Rigidbody2D* body = Create<Rigidbody2D>();
        body->Reset();
        go->AddComponentInternal(body);
        return body;
    }

    // An object showing a width x height pixel sprite at 10 pixels per unit, of an opaque texture that may
    // be read (traced) or not.
    Velto::GameObject* SpriteObject(const char* name, int width, int height, bool readable)
    {
        Texture2D* texture = Create<Texture2D>();
        // A width or height of zero still gets a texture of at least one pixel, while the sprite's
        // rect below keeps the size that was asked for.
        EXPECT_TRUE(texture->InitTexture(std::max(width, 1), std::max(height, 1), kTexFormatRGBA32, 0, 1));
        // Four bytes per RGBA32 pixel, all 255, so alpha is opaque too: an 8 x 4 texture fills 128
        // bytes.
        std::fill_n(texture->GetRawImageData(), std::max(width, 1) * std::max(height, 1) * 4, uint8_t(255));
        texture->SetIsReadable(readable);
        Sprite* sprite = Create<Sprite>();
        sprite->m_Rect = Rectf(0, 0, float(width), float(height));
        sprite->m_PixelsToUnits = 10.0f;
        sprite->GetRenderData().texture = texture;
        // Comes after rect, scale and texture are set, so the sprite wakes with its final values;
        // a 20 pixel wide rect is then 2 units wide.
        sprite->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        Velto::GameObject* go = MakeGameObject(name);
        AddComponent<SpriteRenderer>(go)->SetSprite(sprite);
        return go;
    }

    BoxCollider2D* AddBox(Velto::GameObject* go, float w = 1.0f, float h = 1.0f)
    {
        BoxCollider2D* box = Create<BoxCollider2D>();
        box->Reset();
        go->AddComponentInternal(box);
        box->SetSize(Vector2f(w, h));
        return box;
    }

    CircleCollider2D* AddCircle(Velto::GameObject* go, float radius = 0.5f)
    {
        CircleCollider2D* circle = Create<CircleCollider2D>();
        circle->Reset();
        go->AddComponentInternal(circle);
        circle->SetRadius(radius);
        return circle;
    }

    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            GetPhysics2DManager()->FixedUpdate();
    }

    std::vector<std::string> EventTexts() const
    {
        std::vector<std::string> texts;
        for (const ContactEvent& e : ContactEvents())
            texts.push_back(e.text);
        return texts;
    }

    // Matches the whole "receiver:message" text, not a part of it; each comparison adds 0 or 1.
    size_t CountEvents(const std::string& text) const
    {
        size_t n = 0;
        for (const ContactEvent& e : ContactEvents())
            n += e.text == text;
        return n;
    }

    // Reads the bytes unchanged, without newline translation. A file that cannot be opened yields
    // an empty vector rather than an error, so callers see the failure as missing data.
    static std::vector<uint8_t> ReadFixture(const char* name)
    {
        // Appended piecewise: the one-expression concatenation trips a false bounds warning in GCC 12.
        std::string path(VELTO_SOURCE_DIR);
        path.append("/Tests/Runtime/Physics2D/Data/");
        path.append(name);
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The same object that sits in the manager slot, so a flag a test changes here applies to the
    // queries it makes next.
    Physics2DSettings* settings = nullptr;
};
