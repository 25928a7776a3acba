// The scenery: the background column and its pools, the water row and its stop after the death, the blob
// shadow's fade and the texture offset wrap.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Game/Play/StartPlatform.h"
#include "Game/Scenery/BackgroundGenerator.h"
#include "Game/Scenery/SceneryEffects.h"
#include "Game/Scenery/WaterGenerator.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "Tests/Game/PlayFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using game::BackgroundGenerator;
using game::WaterGenerator;

// Runs the scenery scripts against a camera that the tests move, and checks where their pieces end
// up. A test of a running script builds its object inactive, fills the script's fields, then
// activates it and runs a frame, since the script sets itself up from those fields as it starts.
// Frames last 0.02 s, so travel and slowdown are counted in frames. The pieces come from a prefab
// of known length, which turns "edge to edge" into a fixed spacing of 2.
class SceneryTest : public PlayFixture
{
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        SetFrameRate(50);
        Ref<api::GameObject> cam = NewObject("Main Camera");
        cam->AddComponent<api::Camera>();
        // Tagged before activation. Moving this camera is what sets off the recycling in the tests
        // below.
        cam->set_tag(zx::Str("MainCamera"));
        cam->SetActive(true);
        m_Cam = cam->get_transform();
    }
    // A piece prefab two units long: a mesh whose z extent is 1, at unit scale.
    Ref<api::GameObject> PiecePrefab(const char* name)
    {
        // All y values are 0, so the 2-unit steps of the background's column along y cannot come
        // from the mesh's height; they are twice the z extent.
        Ref<zx::Array<Vector3>> vertices = zx::Array<Vector3>::New(3);
        (*vertices)[0] = Vector3(-1, 0, -1);
        (*vertices)[1] = Vector3(1, 0, -1);
        (*vertices)[2] = Vector3(0, 0, 1);
        Ref<zx::Array<int32_t>> triangles = zx::Array<int32_t>::New(3);
        for (int i = 0; i < 3; ++i)
            (*triangles)[i] = i;
        Ref<api::Mesh> mesh = zx::New<api::Mesh>();
        mesh->set_vertices(vertices);
        mesh->set_triangles(triangles);
        mesh->RecalculateBounds();
        // At y -50 the prefab is far from the positions checked below, so a piece left at the
        // prefab's own place would fail them.
        Ref<api::GameObject> prefab = NewObject(name, Vector3(0, -50, 0));
        prefab->AddComponent<api::MeshFilter>()->set_sharedMesh(mesh);
        prefab->AddComponent<api::MeshRenderer>();
        return prefab;
    }
    static Ref<zx::Array<Ref<api::GameObject>>> One(const Ref<api::GameObject>& prefab)
    {
        Ref<zx::Array<Ref<api::GameObject>>> prefabs = zx::Array<Ref<api::GameObject>>::New(1);
        (*prefabs)[0] = prefab;
        return prefabs;
    }
    // Compares each piece with the one before it in list order, so the order is checked along with
    // the gap: a swapped pair gives -2. Axis 1 reads y, other values read z. A list of fewer than
    // two pieces passes with nothing compared.
    static void ExpectEdgeToEdge(const Ref<zx::Array<Ref<api::GameObject>>>& pieces, int axis)
    {
        for (int32_t i = 1; i < pieces->GetLength(); ++i)
        {
            const Vector3 a = (*pieces)[i - 1]->get_transform()->get_localPosition();
            const Vector3 b = (*pieces)[i]->get_transform()->get_localPosition();
            EXPECT_NEAR(2.0f, axis == 1 ? b.y - a.y : b.z - a.z, 1e-4f) << "piece " << i;
        }
    }
    // Looks at the renderer's switch, not at the object's active state, because a piece returned
    // to the pool is hidden through its renderer.
    static bool Shown(const Ref<api::GameObject>& piece) { return piece->GetComponent<api::Renderer>()->get_enabled(); }
    // Reads pool 0 alone, which belongs to the single prefab the tests supply.
    static int ShownInPool(const Ref<BackgroundGenerator>& bg)
    {
        int shown = 0;
        for (int32_t i = 0; i < (*bg->pool)[0]->GetLength(); ++i)
            shown += Shown((*(*bg->pool)[0])[i]) ? 1 : 0;
        return shown;
    }

    Ref<api::Transform> m_Cam;
};

TEST_F(SceneryTest, TheBackgroundRecyclesOncePerFrameAboveTheMiddlePieceAndKeepsEdgeToEdge)
{
    Ref<api::GameObject> go = NewObject("Background");
    Ref<BackgroundGenerator> bg = Script<BackgroundGenerator>(go, "BackgroundGenerator");
    bg->prefabs = One(PiecePrefab("Piece"));
    go->SetActive(true);
    RunFrames(1);
    // The column starts at y 0, 2, 4 and 6. The pool holds twice as many pieces, so 4 stay hidden
    // as spares.
    ASSERT_EQ(4, bg->currentObjects->GetLength());
    ExpectEdgeToEdge(bg->currentObjects, 1);
    EXPECT_FLOAT_EQ(0.0f, (*bg->currentObjects)[0]->get_transform()->get_localPosition().y);
    ASSERT_EQ(1, bg->pool->Count());
    EXPECT_EQ(8, (*bg->pool)[0]->GetLength());
    EXPECT_EQ(4, ShownInPool(bg));

    // The middle piece stands at 4: a camera at exactly 4 changes nothing.
    m_Cam->set_position(Vector3(0, 4, 0));
    Ref<api::GameObject> lowest = (*bg->currentObjects)[0];
    RunFrames(1);
    // Compared by pointer, since a recycled piece would look the same. Recycling needs the camera
    // strictly above the middle piece.
    EXPECT_EQ(lowest.Get(), (*bg->currentObjects)[0].Get());

    // Far above: one piece a frame. The hidden lowest piece is the pool's first free one, so it comes
    // back as the new top.
    m_Cam->set_position(Vector3(0, 100, 0));
    // The column goes from 0, 2, 4, 6 to 2, 4, 6, 8: a single step, although the camera is at 100.
    // The lowest piece has to be hidden before the pool is searched, or the search would hand out
    // one of the spares instead.
    RunFrames(1);
    EXPECT_EQ(lowest.Get(), (*bg->currentObjects)[3].Get());
    EXPECT_EQ(4, ShownInPool(bg));
    EXPECT_FLOAT_EQ(2.0f, (*bg->currentObjects)[0]->get_transform()->get_localPosition().y);
    EXPECT_FLOAT_EQ(8.0f, (*bg->currentObjects)[3]->get_transform()->get_localPosition().y);
    // Three more steps, four in all, raise the bottom of the column from 0 to 8.
    RunFrames(3);
    EXPECT_FLOAT_EQ(8.0f, (*bg->currentObjects)[0]->get_transform()->get_localPosition().y);
    ExpectEdgeToEdge(bg->currentObjects, 1);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(Shown((*bg->currentObjects)[i]));
}

// A depth of 1 makes a pool of 2, so one GetInstance call uses up the spare and the next finds
// none. That dry call must still return a usable piece: shown, parented to the background and
// scaled like the others.
TEST_F(SceneryTest, ADryPoolLogsAndGrowsTheSceneByAnUnpooledPiece)
{
    Ref<api::GameObject> go = NewObject("Background");
    Ref<BackgroundGenerator> bg = Script<BackgroundGenerator>(go, "BackgroundGenerator");
    bg->maxObjectsAhead = 1;
    bg->useScale = true;
    // Equal ends leave 3 as the one scale that can be drawn.
    bg->randomScaleMinMax = api::Vector2(3, 3);
    bg->prefabs = One(PiecePrefab("Piece"));
    go->SetActive(true);
    RunFrames(1);
    // One in the column, one free.
    Ref<api::GameObject> free = bg->GetInstance(0);
    EXPECT_FLOAT_EQ(3.0f, free->get_transform()->get_localScale().x);
    // Capturing starts after the spare is taken, so the single message belongs to the dry call.
    LogCapture log;
    Ref<api::GameObject> extra = bg->GetInstance(0);
    EXPECT_EQ(1u, log.CountContaining("nope, nope, nope, nope"));
    EXPECT_TRUE(Shown(extra));
    EXPECT_EQ(go->get_transform().Get(), extra->get_transform()->get_parent().Get());
    EXPECT_FLOAT_EQ(3.0f, extra->get_transform()->get_localScale().x);
    EXPECT_EQ(2, (*bg->pool)[0]->GetLength()) << "the extra piece joins no pool";
}

// The pieces' scale is drawn once per background from the whole range, the same for every piece; without
// useScale the range is ignored.
TEST_F(SceneryTest, TheBackgroundsScaleIsDrawnFromItsRangeOnlyWhenUseScaleIsOn)
{
    std::vector<float> drawn;
    for (int seed = 1; seed <= 12; ++seed)
        for (bool useScale : {true, false})
        {
            // Seeding before the script starts makes each run of the test draw the same scales.
            // Both passes use the same seed and differ in useScale alone.
            api::Random::set_seed(seed);
            Ref<api::GameObject> go = NewObject("Background");
            Ref<BackgroundGenerator> bg = Script<BackgroundGenerator>(go, "BackgroundGenerator");
            // Two pieces are the fewest that allow one to be compared with another.
            bg->maxObjectsAhead = 2;
            bg->useScale = useScale;
            bg->randomScaleMinMax = api::Vector2(2, 4);
            bg->prefabs = One(PiecePrefab("Piece"));
            go->SetActive(true);
            RunFrames(1);
            const float scale = (*bg->currentObjects)[0]->get_transform()->get_localScale().x;
            EXPECT_FLOAT_EQ(scale, (*bg->currentObjects)[1]->get_transform()->get_localScale().x);
            if (!useScale)
            {
                EXPECT_FLOAT_EQ(1.0f, scale) << "seed " << seed;
                // Unscaled backgrounds stay out of the list, so 12 seeds leave 12 values.
                continue;
            }
            EXPECT_GE(scale, 2.0f);
            EXPECT_LE(scale, 4.0f);
            drawn.push_back(scale);
        }
    ASSERT_EQ(12u, drawn.size());
    const auto [low, high] = std::minmax_element(drawn.begin(), drawn.end());
    // The draws must reach both the lowest and the highest quarter of 2 to 4. A range cut short at
    // one end would pass the bounds checks above but fail here.
    EXPECT_LT(*low, 2.5f);
    EXPECT_GT(*high, 3.5f) << "the upper part of the range is drawn too";
}

TEST_F(SceneryTest, TheWaterMovesEdgeToEdgeAndStopsAfterTheDeath)
{
    m_Cam->set_position(Vector3(0, 0, -0.5f));
    Ref<api::GameObject> go = NewObject("Water");
    Ref<WaterGenerator> water = Script<WaterGenerator>(go, "WaterGenerator");
    water->maxObjectsAhead = 3;
    water->velocity = Vector3(0, 0, -1);
    water->slowdownSpeed = 2.0f;
    water->prefabs = One(PiecePrefab("Wave"));
    go->SetActive(true);
    RunFrames(1);
    ExpectEdgeToEdge(water->currentObjects, 2);
    Ref<api::GameObject> nearest = (*water->currentObjects)[0];
    // 40 frames of 0.02 s carry the row 0.8 units, enough to take a piece from about 0 past the
    // camera at -0.5, while the piece 2 units behind it is still in front.
    RunFrames(40);
    // The nearest piece passed the camera and went; a new one joined the far end.
    EXPECT_NE(nearest.Get(), (*water->currentObjects)[0].Get());
    ExpectEdgeToEdge(water->currentObjects, 2);

    game::Avatar::onDeath->Invoke();
    // The last piece is the farthest from being recycled, so index 2 means the same piece in every
    // reading. Even at full speed the 26 frames that follow cover only 0.52 units.
    const float before = (*water->currentObjects)[2]->get_transform()->get_position().z;
    RunFrames(1);
    EXPECT_LT((*water->currentObjects)[2]->get_transform()->get_position().z, before);
    // 1 / slowdownSpeed = 0.5 s = 25 frames to a stop.
    RunFrames(25);
    const float stopped = (*water->currentObjects)[2]->get_transform()->get_position().z;
    RunFrames(10);
    // Exact equality, because the speed must have reached zero and not a small remainder.
    EXPECT_EQ(stopped, (*water->currentObjects)[2]->get_transform()->get_position().z);

    // Destroyed, it leaves the death event.
    api::Object::DestroyImmediate(go);
    // The event is static and would carry over into later tests. It is cleared after the
    // destruction, so that the component still has an event to leave.
    game::Avatar::onDeath = nullptr;
}

TEST_F(SceneryTest, TheBlobShadowFadesWithTheCastersHeightAndAMissChangesNothing)
{
    // The platform takes its material from the showroom at its start, as in the play scene.
    MakeShowroom();
    Ref<api::GameObject> platform = NewObject("StartPlatform", Vector3(0, -0.5f, 0));
    platform->AddComponent<api::MeshFilter>();
    platform->AddComponent<api::MeshRenderer>();
    // A box one unit high centred at y -0.5 has its top at y 0, the level the shadow is expected
    // just above.
    platform->AddComponent<api::BoxCollider>();
    Script<game::StartPlatform>(platform, "StartPlatform");
    platform->SetActive(true);

    Ref<api::GameObject> caster = NewObject("Caster", Vector3(0.2f, 0.4f, 0));
    caster->SetActive(true);
    // Starting at y 5 shows that the shadow is brought down. Its x and z differ from the caster's,
    // so the checks can tell that it keeps its own.
    Ref<api::GameObject> shadowObject = NewObject("Shadow", Vector3(0.1f, 5, 0.3f));
    Ref<api::MeshRenderer> renderer = shadowObject->AddComponent<api::MeshRenderer>();
    Ref<api::Material> material = zx::New<api::Material>(zx::Str(
        "Shader \"Play/Blob\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) } SubShader { Pass { } } }"));
    material->set_color(api::Color(0.1f, 0.2f, 0.3f, 1));
    renderer->set_material(material);
    Ref<game::RaycastShadow> shadow = Script<game::RaycastShadow>(shadowObject, "RaycastShadow");
    shadow->caster = caster;
    shadowObject->SetActive(true);
    RunFrames(2);

    const Vector3 at = shadowObject->get_transform()->get_position();
    EXPECT_FLOAT_EQ(0.1f, at.x);
    EXPECT_NEAR(0.01f, at.y, 1e-5f);
    EXPECT_FLOAT_EQ(0.3f, at.z);
    const api::Color c = renderer->get_material()->get_color();
    // The caster is 0.4 above the platform's top, and 1 - 0.4 = 0.6. The colour's other channels
    // keep the material's values.
    EXPECT_NEAR(0.6f, c.a, 1e-5f);
    EXPECT_FLOAT_EQ(0.1f, c.r);
    EXPECT_FLOAT_EQ(0.3f, c.b);

    // Beside the platform: nothing changes.
    caster->get_transform()->set_position(Vector3(30, 0.1f, 0));
    // At a height of 0.1 a hit would have given an alpha of 0.9, so 0.6 proves that the miss left
    // the last value. Only the caster moved, so the ray goes by the caster's place and not the
    // shadow's.
    RunFrames(1);
    EXPECT_NEAR(0.6f, renderer->get_material()->get_color().a, 1e-5f);
}

TEST_F(SceneryTest, TextureOffsetsWrapIntoTheUnitRangeAndAnExactZeroStays)
{
    EXPECT_NEAR(0.2f, game::UVAnimator::Wrap(1.2f), 1e-6f);
    // A negative offset wraps upwards: -0.3 + 1 = 0.7.
    EXPECT_NEAR(0.7f, game::UVAnimator::Wrap(-0.3f), 1e-6f);
    EXPECT_EQ(0.0f, game::UVAnimator::Wrap(0.0f));
    // Whole turns give 0 and not 1, so the range includes 0 and leaves out 1.
    EXPECT_EQ(0.0f, game::UVAnimator::Wrap(3.0f));
}
} // namespace
