// What scripts hear of one camera frame: the order of the camera and renderer messages, "OnRenderObject"
// from the render manager's list, and the guards against culling or rendering a camera from inside its
// own cull or render.
#include <gtest/gtest.h>

#include <functional>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/Misc/Settings/QualitySettings.h"
#include "Tests/Runtime/Mono/ScriptHostFixture.h"
#include "Tests/Support/LogCapture.h"

namespace cammsg
{
// One list shared by both listener classes. Order is asserted across objects, so the notes must
// land in a single sequence.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> s_Heard;
    return s_Heard;
}
// Run from inside the named callback once, then cleared.
std::function<void()>& DuringPreCull()
{
    static std::function<void()> s_Hook;
    return s_Hook;
}
std::function<void()>& DuringBecameVisible()
{
    static std::function<void()> s_Hook;
    return s_Hook;
}
std::function<void()>& DuringWillRender()
{
    static std::function<void()> s_Hook;
    return s_Hook;
}
std::function<void()>& DuringPreRender()
{
    static std::function<void()> s_Hook;
    return s_Hook;
}

// Goes from the script wrapper back to the engine object through its instance ID and notes
// "name:message". The name is read at the time of the call, so a renamed object is heard under its
// new name; "?" stands for a wrapper whose engine object is not found.
void Hear(api::Object* self, const char* what)
{
    Object* native = Object::IDToPointerNoThreadCheck(self->m_VeltoRuntimeReferenceData.instanceID);
    Heard().push_back(std::string(native ? native->GetName() : "?") + ":" + what);
}

// The slot is emptied by the swap before the hook runs. A hook that sets off the same callback
// again, such as a cull from inside OnPreCull, therefore finds nothing to run and can't recurse.
void RunOnce(std::function<void()>& hook)
{
    std::function<void()> run;
    run.swap(hook);
    if (run)
        run();
}

// Used on cameras and on renderers alike; the object's name in the note tells them apart. The four
// messages that come before or during rendering note themselves first and then run their hook, so
// whatever the hook causes appears later in the list.
class FrameListener : public api::DuruZizezodov
{
public:
    void OnPreCull()
    {
        Hear(this, "OnPreCull");
        RunOnce(DuringPreCull());
    }
    void OnBecameVisible()
    {
        Hear(this, "OnBecameVisible");
        RunOnce(DuringBecameVisible());
    }
    void OnWillRenderObject()
    {
        Hear(this, "OnWillRenderObject");
        RunOnce(DuringWillRender());
    }
    void OnPreRender()
    {
        Hear(this, "OnPreRender");
        RunOnce(DuringPreRender());
    }
    void OnPostRender() { Hear(this, "OnPostRender"); }
    void OnRenderObject() { Hear(this, "OnRenderObject"); }
};

// An image effect: names what it was handed and hears its Start.
class ImageListener : public api::DuruZizezodov
{
public:
    void Start() { Hear(this, "Start"); }
    void OnRenderImage(zx::Ref<api::RenderTexture> source, zx::Ref<api::RenderTexture> destination)
    {
        Hear(this, ("OnRenderImage " + NameOf(source.GetObject()) + " -> " + NameOf(destination.GetObject())).c_str());
    }
    // Keeps two cases apart: "null" when the script was handed no texture, "?" when it was handed
    // a wrapper without an engine object behind it.
    static std::string NameOf(zx::Object* wrapper)
    {
        auto* texture = static_cast<api::Object*>(wrapper);
        ::Object* native =
            texture ? ::Object::IDToPointerNoThreadCheck(texture->m_VeltoRuntimeReferenceData.instanceID) : nullptr;
        return texture == nullptr ? "null" : native ? native->GetName() : "?";
    }
};

void RegisterClasses()
{
    // SetUp runs for each test but the classes need registering only once in the process.
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    zx::RegisterClass<FrameListener, api::DuruZizezodov>(zx::kGameImageName, "CameraTest", "FrameListener");
    zx::RegisterClass<ImageListener, api::DuruZizezodov>(zx::kGameImageName, "CameraTest", "ImageListener");
}

class CameraMessagesTest : public ScriptHostFixture
{
protected:
    void SetUp() override
    {
        // The null device goes in before the base SetUp and comes out after the base TearDown, so
        // the host is created and destroyed with a device present.
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        ScriptHostFixture::SetUp();
        RegisterClasses();
        m_Listener = GameClass("CameraTest", "FrameListener");
        Heard().clear();
        GetRenderManager().SetWindowRect(Rectf(0, 0, 64, 64));
        // The player always has a quality level; the render loop reads it.
        QualitySettings* quality = Create<QualitySettings>();
        quality->Reset();
        SetManagerPtrInContext(kQualitySettings, quality);
    }
    void TearDown() override
    {
        // A hook may capture a test's locals. One that never fired would outlive them and run in a
        // later test, so all four are dropped here.
        DuringPreCull() = nullptr;
        DuringBecameVisible() = nullptr;
        DuringWillRender() = nullptr;
        DuringPreRender() = nullptr;
        ScriptHostFixture::TearDown();
        SetGfxDevice(m_Previous);
    }

    // Placed at z = -5 with no rotation, which brings the shape MakeListeningQuad builds at the
    // origin into view.
    Camera* MakeListeningCamera()
    {
        Velto::GameObject* go = MakeGameObject("Camera");
        go->GetTransform().SetPosition(Vector3f(0, 0, -5));
        auto* camera = static_cast<Camera*>(::AddComponent(*go, "Camera", nullptr));
        AddScript(go, m_Listener)->AwakeFromLoad(kDefaultAwakeFromLoad);
        return camera;
    }

    // The mesh is a single triangle, two units wide and two high, centred on x = 0. Its x range of
    // -1 to 1 is what the placement tests calculate with.
    Velto::GameObject* MakeListeningQuad()
    {
        Velto::GameObject* go = MakeGameObject("Quad");
        Mesh* mesh = Create<Mesh>();
        const Vector3f corners[3] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(0, 1, 0)};
        mesh->SetVertices(corners, 3);
        mesh->SetSubMeshCount(1);
        const uint32_t indices[3] = {0, 1, 2};
        mesh->SetIndicesComplex(indices, 3, 0, kPrimitiveTriangles, 0);
        // Done after the vertices and indices are set, since the bounds come from them and culling
        // needs bounds to find the renderer visible.
        mesh->RecalculateBounds();
        static_cast<MeshFilter*>(::AddComponent(*go, "MeshFilter", nullptr))->SetSharedMesh(mesh);
        ::AddComponent(*go, "MeshRenderer", nullptr);
        AddScript(go, m_Listener)->AwakeFromLoad(kDefaultAwakeFromLoad);
        return go;
    }

    // Renderers are brought up to date first, so that objects just created or moved are culled
    // where they stand; then the offscreen cameras render and after them the ones on screen.
    void RenderFrame()
    {
        RenderManager::UpdateAllRenderers();
        GetRenderManager().RenderOffscreenCameras();
        GetRenderManager().RenderCameras();
    }

    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    ScriptingClassPtr m_Listener = nullptr;
};

TEST_F(CameraMessagesTest, OneFramesMessagesArriveInOrder)
{
    MakeListeningCamera();
    MakeListeningQuad();
    RenderFrame();
    // The visibility and will-render messages fall between the camera's OnPreCull and OnPreRender,
    // that is, inside the cull. OnRenderObject follows OnPostRender and reaches both objects, not
    // just the camera.
    EXPECT_EQ((std::vector<std::string>{"Camera:OnPreCull", "Quad:OnBecameVisible", "Quad:OnWillRenderObject",
                                        "Camera:OnPreRender", "Camera:OnPostRender", "Camera:OnRenderObject",
                                        "Quad:OnRenderObject"}),
              Heard());
}

// A cull copies each visible renderer's placement into its node; a renderer moved by its own visibility
// or will-render handler is seen where the handler left it.
TEST_F(CameraMessagesTest, CullResultsCarryPlacementsMovedByTheRenderersHandlers)
{
    Camera* camera = MakeListeningCamera();
    Velto::GameObject* quad = MakeListeningQuad();
    RenderManager::UpdateAllRenderers();
    // Half a unit keeps the triangle in view, so the node stays in the results and only its
    // placement changes.
    DuringBecameVisible() = [quad] { quad->GetTransform().SetPosition(Vector3f(0.5f, 0, 0)); };
    {
        CullResults results;
        camera->Cull(results);
        ASSERT_EQ(1u, results.nodes.size());
        EXPECT_FLOAT_EQ(0.5f, results.nodes[0].worldMatrix.GetPosition().x);
        // The world box has to follow the matrix: the mesh is centred on x = 0, so moving it by
        // 0.5 puts the box's centre at 0.5.
        EXPECT_FLOAT_EQ(0.5f, results.nodes[0].worldAABB.GetCenter().x);
    }
    // Later culls of the frame send no visibility notice; the will-render handler moves it again.
    DuringWillRender() = [quad] { quad->GetTransform().SetPosition(Vector3f(-0.5f, 0, 0)); };
    {
        CullResults results;
        camera->Cull(results);
        ASSERT_EQ(1u, results.nodes.size());
        EXPECT_FLOAT_EQ(-0.5f, results.nodes[0].worldMatrix.GetPosition().x);
    }
    // Without a handler moving it, the placement is the one the cull found.
    {
        CullResults results;
        camera->Cull(results);
        ASSERT_EQ(1u, results.nodes.size());
        // The hook was used up by the cull before, so the object still stands at -0.5 and nothing
        // moves it now.
        EXPECT_FLOAT_EQ(-0.5f, results.nodes[0].worldMatrix.GetPosition().x);
    }
    // Three culls ran, but the renderer became visible only in the first.
    EXPECT_EQ(1, std::count(Heard().begin(), Heard().end(), std::string("Quad:OnBecameVisible")));
}

TEST_F(CameraMessagesTest, CullingOrRenderingTheSameCameraFromItsOwnCallbacksIsRefusedOnce)
{
    Camera* camera = MakeListeningCamera();
    LogCapture log;
    // Runs inside the outer cull of the same camera, which refuses the inner one and leaves its
    // results unmarked.
    DuringPreCull() = [camera] {
        CullResults inner;
        camera->Cull(inner);
        EXPECT_FALSE(inner.isCulled);
    };
    DuringPreRender() = [camera] {
        CullResults inner;
        // Marked as culled by hand, so that the call is turned down for being recursive and not
        // for lack of a cull.
        inner.isCulled = 1;
        camera->Render(inner, kRenderFlagSetRenderTarget);
    };
    RenderFrame();
    // Each hook runs once, so exactly one message of each kind is due; a second would mean the
    // guard had fired for the outer call as well.
    EXPECT_EQ(1u, log.CountContaining("Recursive culling with the same camera is not possible."));
    EXPECT_EQ(1u, log.CountContaining("Attempting to render from a camera that is currently rendering. Create a copy "
                                      "of the camera (Camear.CopyFrom) if you wish to do this."));
    // The outer render went on to its end.
    EXPECT_EQ((std::vector<std::string>{"Camera:OnPreCull", "Camera:OnPreRender", "Camera:OnPostRender",
                                        "Camera:OnRenderObject"}),
              Heard());
}

TEST_F(CameraMessagesTest, ACameraEnabledDuringThePassRendersFromTheNextFrame)
{
    MakeListeningCamera();
    Camera* late = nullptr;
    // Captures a local by reference, which is sound because the hook fires during the first
    // RenderFrame, while the local is still in scope.
    DuringPreRender() = [this, &late] {
        late = MakeListeningCamera();
        // Both cameras start out named "Camera"; the new name lets the counts below pick out the
        // messages of this one.
        late->GetGameObject().SetName("Late");
    };
    RenderFrame();
    EXPECT_EQ(0, std::count(Heard().begin(), Heard().end(), std::string("Late:OnPreCull")));
    // Cleared so that the count of one belongs to the second frame alone.
    Heard().clear();
    RenderFrame();
    EXPECT_EQ(1, std::count(Heard().begin(), Heard().end(), std::string("Late:OnPreCull")));
}
// The camera's chain calls the script's "OnRenderImage" with the frame's source and destination, in that order,
// after the script's pending Start.
TEST_F(CameraMessagesTest, AnImageEffectHearsItsSourceAndDestinationAfterItsStart)
{
    Camera* camera = MakeListeningCamera();
    // Added to the camera's own game object, which already carries a FrameListener. That is why
    // the notes below begin with "Camera:".
    DuruZizezodov* effect = AddScript(&camera->GetGameObject(), GameClass("CameraTest", "ImageListener"));
    effect->AwakeFromLoad(kDefaultAwakeFromLoad);
    const std::vector<ImageFilter>& chain = GetRenderLoopImageFilters(*camera->GetRenderLoop()).GetAfterEverythingFilters();
    // Two scripts sit on the camera but the chain has one entry: FrameListener declares no
    // OnRenderImage and is left out.
    ASSERT_EQ(1u, chain.size());
    const ImageFilter filter = chain[0];
    RenderTexture* source = Create<RenderTexture>();
    source->SetName("frame");
    RenderTexture* destination = Create<RenderTexture>();
    destination->SetName("target");
    Heard().clear();

    // The filter is called directly, without rendering a frame. The script's Start is still
    // pending, so this first call has to run it before passing the image on.
    filter.renderFunc(filter.component, source, destination);
    // Start isn't heard a second time, and a null destination reaches the script as a null
    // reference, noted as "null".
    filter.renderFunc(filter.component, source, nullptr);
    EXPECT_EQ((std::vector<std::string>{"Camera:Start", "Camera:OnRenderImage frame -> target",
                                        "Camera:OnRenderImage frame -> null"}),
              Heard());

    // A component with no script instance is skipped quietly.
    Heard().clear();
    // Added as the plain engine component with no script class, so there is no instance to call.
    DuruZizezodov* bare = AddComponent<DuruZizezodov>(MakeGameObject("Bare"));
    LogCapture log;
    filter.renderFunc(bare, source, destination);
    // A null component takes the same quiet way out: nothing heard and nothing logged.
    filter.renderFunc(nullptr, source, destination);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(0u, log.Count()) << log.All();
}
} // namespace cammsg
