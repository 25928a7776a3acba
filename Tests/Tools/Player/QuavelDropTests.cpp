// The soft-body quavel end to end: velto-data gametests' drop level run by the player host in-process,
// headless on OpenGL ES 3. The rounded cube falls 2 units onto a box, its points forward their landings to
// a recorder on the root, it comes to rest, its mesh uploads stop, and the picture of the resting body
// covers the projected bounds of its deformed mesh.
#include "Tests/Tools/Player/LevelRunFixture.h"


#include <algorithm>
#include <cstdio>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Game/SoftBody/QuavelMesh.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PictureCompare.h"
#include "Tools/DataBuilder/GameTestsData.h"
#include "Tests/Tools/Player/ScreenshotReader.h"

namespace quaveldrop
{
struct Heard
{
    int steps = 0;
    float fixedStep = 0;
    std::map<int, int> landings; // point index → "OnQuavelCollisionEnter" messages
};
Heard& Record()
{
    static Heard s_Heard;
    return s_Heard;
}

// On the quavel's root: counts the fixed steps and hears the points' landings.
class DropRecorder : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<DropRecorder>& b)
    {
        b.Method<&DropRecorder::OnQuavelCollisionEnter>("OnQuavelCollisionEnter");
    }
    void FixedUpdate()
    {
        ++Record().steps;
        Record().fixedStep = api::Time::get_fixedDeltaTime();
    }
    // Taken as a plain object: this class may register before the game's own.
    void OnQuavelCollisionEnter(zx::Ref<zx::Object> message)
    {
        ++Record().landings[static_cast<game::QuavelCollision*>(message.GetObject())->m_ReferencePoint->Index];
    }
};

void RegisterDropRecorder()
{
    zx::RegisterClass<DropRecorder, api::DuruZizezodov>(zx::kGameImageName, "QuavelDropTest", "DropRecorder");
}
zx::ScriptImageRegistration s_DropRecorder(zx::kGameImageName, &RegisterDropRecorder);

} // namespace quaveldrop

namespace
{
const int kDropFrames = 200;
const int kShotFrame = 190;
const int kShotWidth = 160, kShotHeight = 120;

class QuavelDropTest : public LevelRunFixture
{
protected:
    QuavelDropTest() : LevelRunFixture(kQuavelDropLevel) {}

    void SetUp() override
    {
        LevelRunFixture::SetUp();
        m_DataFolder = m_GameBundle.Path() + "/Data";
        ASSERT_TRUE(BuildGameTestsFolder(m_DataFolder));
        quaveldrop::Record() = quaveldrop::Heard();
    }

    void WatchLevelPass() override
    {
        Velto::GameObject* root = FindGameObject("Quavel");
        if (root == nullptr)
            return;
        zx::Ref<api::GameObject> handle = ScriptHandleOf(*root);
        if (m_PassesInLevel == 1)
            handle->AddComponent<quaveldrop::DropRecorder>();
        zx::Ref<game::QuavelMesh> body = handle->GetComponent<game::QuavelMesh>();
        if (!body || !body->m_ReferencePoints)
            return;
        if (m_PassesInLevel == 1)
        {
            // The stored fields as the data builder wrote them.
            m_Stored = std::to_string(int(body->m_Style)) + " " + std::to_string(int(body->m_MassStyle)) + " " +
                       std::to_string(body->m_Stiffness) + " " + std::to_string(body->m_DampingRatio) + " " +
                       std::to_string(body->m_Drag) + " " + std::to_string(body->m_RadiusPoints) + " " +
                       (body->m_LockTranslationX ? "X" : "-") + (body->m_LockTranslationY ? "Y" : "-") +
                       (body->m_LockTranslationZ ? "Z" : "-") + (body->m_RecalculateNormals ? " normals" : "") +
                       (body->m_SourceMesh ? " mesh" : "");
        }
        m_Points = body->m_ReferencePoints->Count();
        const int step = quaveldrop::Record().steps;
        for (int i = 0; i < m_Points; ++i)
        {
            zx::Ref<api::Rigidbody> script = (*body->m_ReferencePoints)[i]->m_RigidBody3D;
            auto* native = static_cast<Rigidbody*>(Scripting::GetCachedPtrFromScriptingWrapper(script.GetObject()));
            if (native && Magnitude(native->GetVelocity()) >= 0.05f)
                m_LastMovingStep = step;
        }
        if (body->m_MeshUploads != m_Uploads)
        {
            m_Uploads = body->m_MeshUploads;
            m_LastUploadStep = step;
        }
        // The deformed mesh as last uploaded, projected by the level's camera.
        Velto::GameObject* cameraObject = FindGameObject("Drop Camera");
        if (!cameraObject)
            return;
        auto* camera = static_cast<Camera*>(cameraObject->QueryComponentImplementation(kCameraClassID));
        Transform& transform = root->GetTransform();
        m_Min = Vector2f(1e9f, 1e9f);
        m_Max = Vector2f(-1e9f, -1e9f);
        m_Lowest = 1e9f;
        for (int v = 0; v < body->m_Vertices->GetLength(); ++v)
        {
            const api::Vector3 local = (*body->m_Vertices)[v];
            const Vector3f world = transform.TransformPoint(Vector3f(local.x, local.y, local.z));
            m_Lowest = std::min(m_Lowest, world.y);
            const Vector3f screen = camera->WorldToScreenPoint(world);
            m_Min = Vector2f(std::min(m_Min.x, screen.x), std::min(m_Min.y, screen.y));
            m_Max = Vector2f(std::max(m_Max.x, screen.x), std::max(m_Max.y, screen.y));
        }
    }
    using Vector3 = api::Vector3;

    TemporaryFolder m_GameBundle;
    std::string m_Stored;
    int m_Points = 0;
    int m_LastMovingStep = -1;
    int m_LastUploadStep = -1;
    int m_Uploads = -1;
    float m_Lowest = 0;
    Vector2f m_Min, m_Max;
};

TEST_F(QuavelDropTest, TheCubeLandsRestsAndIsDrawnAsItsDeformedMesh)
{
    const std::string shot = m_Home.Path() + "/quavel.png";
    const std::string script = WriteScript(std::to_string(kShotFrame) + " screenshot " + shot + "\n");
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_DataFolder, "--size", std::to_string(kShotWidth) + "x" + std::to_string(kShotHeight),
                      "--gles", "3", "--frames", std::to_string(kDropFrames), "--script", script}))
        << cap.All();
    ASSERT_GT(m_PassesInLevel, kDropFrames / 2) << "the level did not load\n" << cap.All();
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
    const quaveldrop::Heard& heard = quaveldrop::Record();
    ASSERT_EQ(9, m_Points);
    EXPECT_EQ("3 1 500.000000 20.000000 1.000000 4 X-Z normals mesh", m_Stored);
    EXPECT_FLOAT_EQ(0.02f, heard.fixedStep);

    // At rest within 2 s of game time; the mesh stops uploading within 3 s, on the box.
    ASSERT_GT(heard.steps, 150);
    EXPECT_GE(m_LastMovingStep, 0);
    EXPECT_LT(m_LastMovingStep * heard.fixedStep, 2.0f) << "still moving at step " << m_LastMovingStep;
    EXPECT_LT(m_LastUploadStep * heard.fixedStep, 3.0f) << "uploading at step " << m_LastUploadStep;
    EXPECT_NEAR(kQuavelDropBoxTop, m_Lowest, 0.1f);

    // One landing message per bottom point, none from the top.
    const std::map<int, int> bottom = {{1, 1}, {2, 1}, {5, 1}, {6, 1}};
    EXPECT_EQ(bottom, heard.landings);

    const picture::Image actual = ReadScreenshotPNG(shot);
    ASSERT_EQ(kShotWidth, actual.width) << "no screenshot at " << shot << "\n" << cap.All();
    picture::WritePNG(picture::OutputFolder() + "/quavel-drop-gles3.png", actual);
    int minX = kShotWidth, minY = kShotHeight, maxX = -1, maxY = -1;
    for (int y = 0; y < kShotHeight; ++y)
        for (int x = 0; x < kShotWidth; ++x)
        {
            const uint8_t* p = actual.At(x, y);
            if (p[0] + p[1] + p[2] < 48)
                continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    ASSERT_GE(maxX, 0) << "nothing drawn";
    std::printf("quavel drop: rest from step %d, last upload at step %d, lowest vertex %.4f, drawn x %d-%d y %d-%d, "
                "projected x %.2f-%.2f y %.2f-%.2f\n",
                m_LastMovingStep, m_LastUploadStep, m_Lowest, minX, maxX + 1, minY, maxY + 1, m_Min.x, m_Max.x, m_Min.y,
                m_Max.y);
    // Pixel x covers [x, x + 1): the drawn pixels span the projected bounds within a pixel on every side.
    EXPECT_NEAR(m_Min.x, float(minX), 1.0f);
    EXPECT_NEAR(m_Max.x, float(maxX + 1), 1.0f);
    EXPECT_NEAR(m_Min.y, float(minY), 1.0f);
    EXPECT_NEAR(m_Max.y, float(maxY + 1), 1.0f);
}
} // namespace
