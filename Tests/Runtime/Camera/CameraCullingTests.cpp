// A camera's cull over real renderers: which ones it keeps, the will-render message their game objects
// receive, and the placements the results carry after the message handlers ran.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Scene.h"
#include "Tests/Runtime/BaseClasses/SceneObjects.h"
#include "Tests/Runtime/Camera/CameraFixture.h"
#include "Tests/Runtime/Camera/PictureScene.h"
#include "Tests/Support/TestClassIDs.h"

namespace
{
// A component that asks for the will-render message and logs it, with whether the scene refused additions
// meanwhile; it may move its game object when told.
class WillRenderRecorder : public Velto::Component
{
public:
    typedef Velto::Component Super;
    static constexpr ClassIDTableEntry kClassEntry{kRecordingComponentClassID, "WillRenderRecorder", kComponentClassID,
                                                   false};
    WillRenderRecorder(ObjectMemLabel label, ObjectCreationMode mode) : Velto::Component(label, mode) {}
    static constexpr int GetClassIDStatic() { return kRecordingComponentClassID; }
    int GetClassIDVirtualInternal() const override { return kRecordingComponentClassID; }
    int CalculateSupportedMessages() override { return 16; }

    static void Handle(Object* receiver, int, MessageData&)
    {
        WillRenderRecorder& self = *static_cast<WillRenderRecorder*>(receiver);
        Velto::GameObject& go = self.GetGameObject();
        log.push_back(std::string(go.GetName()) + (Velto::GetScene().IsPreventAddRemoveRenderer() ? " (locked)" : ""));
        if (self.moveTo != nullptr)
            go.GetTransform().SetPosition(*self.moveTo);
        // As a script drawing by hand would.
        if (self.scribble)
        {
            Matrix4x4f scribbled;
            scribbled.SetScale(Vector3f(7, 7, 7));
            GetGfxDevice().SetWorldMatrix(scribbled.GetPtr());
        }
    }

    static std::vector<std::string> log;
    const Vector3f* moveTo = nullptr;
    bool scribble = false;
};
std::vector<std::string> WillRenderRecorder::log;

class CameraCullingTest : public CameraFixture
{
protected:
    void RegisterExtraClasses() override
    {
        RegisterInitializeClassCallback(kRecordingComponentClassID, &RegisterClassWithSuper<WillRenderRecorder>,
                                        nullptr, nullptr, nullptr);
    }
    void RegisterHandlers() override
    {
        Velto::GameObject::RegisterMessageHandler(kRecordingComponentClassID, kOnWillRenderObject,
                                                  &WillRenderRecorder::Handle, kMessageNoParameter);
    }
    void SetUp() override
    {
        CameraFixture::SetUp();
        WillRenderRecorder::log.clear();
        m_Quad = Create<Mesh>();
        FillQuadMesh(*m_Quad, false);
    }
    void TearDown() override
    {
        WillRenderRecorder::log.clear();
        CameraFixture::TearDown();
    }

    MeshRenderer* MakeQuad(const char* name, const Vector3f& position, bool recorder)
    {
        MeshRenderer* renderer = MakeMeshObject(name, m_Quad, position, 1.0f);
        if (recorder)
            AddNewComponent<WillRenderRecorder>(&renderer->GetGameObject());
        return renderer;
    }

    Mesh* m_Quad = nullptr;
};

// Every kept renderer whose game object asks for it gets the message once, in cull order and with the scene
// locked; renderers that do not ask, or that the frustum drops, get none, and the lock is gone afterwards.
// A handler that moves its object is seen in the placement the results carry.
TEST_F(CameraCullingTest, KeptRenderersThatAskGetTheWillRenderMessageAndTheirNewPlacement)
{
    Camera* camera = MakePictureCamera(ColorRGBAf(0, 0, 0, 1));
    MeshRenderer* first = MakeQuad("first", Vector3f(-0.5f, 0, 0), true);
    MakeQuad("silent", Vector3f(0, 0, 0), false);
    MeshRenderer* mover = MakeQuad("mover", Vector3f(0.5f, 0, 0), true);
    MakeQuad("outside", Vector3f(20, 0, 0), true);
    const Vector3f moved(0.5f, 0.75f, 0);
    static_cast<WillRenderRecorder*>(mover->GetGameObject().QueryComponentImplementation(kRecordingComponentClassID))
        ->moveTo = &moved;

    RenderManager::UpdateAllRenderers();
    CullResults results;
    camera->Cull(results);
    EXPECT_FALSE(Velto::GetScene().IsPreventAddRemoveRenderer());

    ASSERT_EQ(3u, results.nodes.size());
    std::vector<std::string> expected;
    for (const VisibleNode& node : results.nodes)
    {
        const Velto::GameObject& go = static_cast<MeshRenderer*>(node.renderer)->GetGameObject();
        if (go.QueryComponentImplementation(kRecordingComponentClassID) != nullptr)
            expected.push_back(std::string(go.GetName()) + " (locked)");
        if (node.renderer == first)
        {
            EXPECT_NEAR(-0.5f, node.worldAABB.GetCenter().x, 1e-5f);
        }
        if (node.renderer == mover)
        {
            EXPECT_NEAR(0.75f, node.worldAABB.GetCenter().y, 1e-5f);
            EXPECT_NEAR(0.75f, node.worldMatrix.GetPosition().y, 1e-5f);
        }
    }
    ASSERT_EQ(2u, expected.size());
    EXPECT_EQ(expected, WillRenderRecorder::log);
}

// A render on its own culls inside the state it saved: what a will-render handler does to the device's
// world matrix is undone with the rest.
TEST_F(CameraCullingTest, AStandaloneRenderPutsBackTheWorldMatrixAHandlerChanged)
{
    Camera* camera = MakePictureCamera(ColorRGBAf(0, 0, 0, 1));
    MeshRenderer* quad = MakeQuad("quad", Vector3f(0, 0, 0), true);
    static_cast<WillRenderRecorder*>(quad->GetGameObject().QueryComponentImplementation(kRecordingComponentClassID))
        ->scribble = true;
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1, 2, 3));
    GetGfxDevice().SetWorldMatrix(world.GetPtr());
    camera->StandaloneRender(kRenderFlagSetRenderTarget, nullptr, "");
    EXPECT_EQ(std::vector<std::string>{"quad (locked)"}, WillRenderRecorder::log);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(world[i], GetGfxDevice().GetWorldMatrix()[i]) << i;
    GetRenderManager().SetCurrentCamera(nullptr);
}
} // namespace
