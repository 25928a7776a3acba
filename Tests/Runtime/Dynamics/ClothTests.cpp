// Cloth components: the simulation arrays of a mesh with and without seams, the clamped settings, the
// acceleration noise, pausing by counter, and the interactive cloth's tearing room, pausing and refusals.
#include <gtest/gtest.h>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/Containers/CallbackArray.h"
#include "Runtime/Dynamics/InteractiveCloth.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Tests/Runtime/Dynamics/DynamicsFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Meshes come from MakeQuad or MakeGrid and AddCloth turns them into cloths whose object sits at y
// = 5, so world heights below are measured from 5.
class ClothTest : public DynamicsFixture
{
protected:
    void RegisterExtraClasses() override
    {
        RegisterClass_Cloth();
        RegisterClass_InteractiveCloth();
    }
    void SetUp() override
    {
        DynamicsFixture::SetUp();
        // The noise sequence is static and shared by all cloths; restarting it here keeps one
        // test's draws from shifting the next one's.
        Velto::Cloth::ResetRandom();
    }

    // A unit quad of two triangles with normals; with `seam` two more vertices repeat corners 1 and 2
    // with other uv0 and the second triangle uses them.
    Mesh* MakeQuad(bool seam)
    {
        Mesh* mesh = Create<Mesh>();
        std::vector<Vector3f> positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1)};
        std::vector<Vector2f> uv = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1), Vector2f(1, 1)};
        std::vector<uint32_t> triangles = {0, 2, 1, 1, 2, 3};
        if (seam)
        {
            // Vertices 4 and 5 take the positions of corners 1 and 2, so the two triangles share
            // an edge by position but no longer by index.
            positions.push_back(positions[1]);
            positions.push_back(positions[2]);
            uv.push_back(Vector2f(0.5f, 0));
            uv.push_back(Vector2f(0, 0.5f));
            triangles = {0, 2, 1, 4, 5, 3};
        }
        // Built after the seam has been added, so there is one normal for each vertex, 4 or 6.
        const std::vector<Vector3f> normals(positions.size(), Vector3f(0, 1, 0));
        mesh->SetVertices(positions.data(), positions.size());
        mesh->SetNormals(normals.data(), normals.size());
        mesh->SetUv(0, uv.data(), uv.size());
        mesh->SetSubMeshCount(1);
        mesh->SetIndices(triangles.data(), triangles.size(), 0, kPrimitiveTriangles);
        return mesh;
    }

    // An n x n grid mesh, `size` wide.
    Mesh* MakeGrid(int n, float size)
    {
        Mesh* mesh = Create<Mesh>();
        std::vector<Vector3f> positions, normals;
        std::vector<uint32_t> triangles;
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x)
            {
                // The divisor needs n to be at least 2. With n = 6 and size 1 the vertices lie 0.2
                // apart.
                positions.push_back(Vector3f(size * x / (n - 1), 0, size * z / (n - 1)));
                normals.push_back(Vector3f(0, 1, 0));
            }
        for (int z = 0; z + 1 < n; ++z)
            for (int x = 0; x + 1 < n; ++x)
            {
                // For n = 4 the first cell has a = 0, b = 1, c = 4 and d = 5. The last index
                // written for the whole grid is its last vertex, which the torn seam test relies
                // on.
                const uint32_t a = uint32_t(z * n + x), b = a + 1, c = a + uint32_t(n), d = c + 1;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
        mesh->SetVertices(positions.data(), positions.size());
        mesh->SetNormals(normals.data(), normals.size());
        mesh->SetSubMeshCount(1);
        mesh->SetIndices(triangles.data(), triangles.size(), 0, kPrimitiveTriangles);
        return mesh;
    }

    // A null mesh is allowed, and so is one that cannot be made into a cloth; the caller then
    // finds GetKitCloth null and has to check it.
    Velto::InteractiveCloth* AddCloth(Mesh* mesh, float tearFactor = 0)
    {
        Velto::GameObject* go = MakeGameObject("Cloth");
        go->GetTransform().SetPosition(Vector3f(0, 5, 0));
        Velto::InteractiveCloth* cloth = Create<Velto::InteractiveCloth>();
        cloth->Reset();
        cloth->SetMesh(mesh);
        // Mesh and tear factor are set before the component is added, so the kit cloth is made
        // from them at once and not remade afterwards.
        cloth->SetTearFactor(tearFactor);
        go->AddComponentInternal(cloth);
        if (!cloth->GetKitCloth())
            cloth->AwakeFromLoad(kDefaultAwakeFromLoad);
        return cloth;
    }
};
} // namespace

TEST_F(ClothTest, QuadWithoutSeamsRendersFromTheSimulationArrays)
{
    Velto::InteractiveCloth* cloth = AddCloth(MakeQuad(false));
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    EXPECT_TRUE(cloth->GetRemap().empty());
    // The addresses are compared, not the contents: without a remap the renderer reads the
    // simulation's own array.
    EXPECT_EQ(cloth->GetSimulationPositions().data(), cloth->GetRenderPositions());
    EXPECT_EQ(4u, cloth->GetNumVerticesForRendering());
    EXPECT_EQ(6u, cloth->GetNumIndicesForRendering());
    EXPECT_EQ(4u, cloth->GetNumVerticesFromPhysics()) << "world space marks the arrays as written";
    // The quad is flat at local y = 0, so the 5 comes from the object's position.
    EXPECT_FLOAT_EQ(5, cloth->GetRenderPositions()[0].y) << "in world space";
}

TEST_F(ClothTest, DuplicatedVerticesWithOtherUVsKeepTheRemapAndRenderThroughCopies)
{
    Velto::InteractiveCloth* cloth = AddCloth(MakeQuad(true));
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    ASSERT_EQ(6u, cloth->GetRemap().size());
    // An entry gives the simulation vertex behind a render vertex: 4 repeats corner 1 and 5
    // repeats corner 2.
    EXPECT_EQ(1, cloth->GetRemap()[4]);
    EXPECT_EQ(2, cloth->GetRemap()[5]);
    EXPECT_NE(cloth->GetSimulationPositions().data(), cloth->GetRenderPositions());
    EXPECT_EQ(6u, cloth->GetNumVerticesForRendering());
    Step(3);
    // Carries the stepped positions over to the render copies; without it the comparison would see
    // positions from before the steps.
    cloth->ProcessMeshForRenderer();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(cloth->GetSimulationPositions()[cloth->GetRemap()[i]], cloth->GetRenderPositions()[i]) << i;
    EXPECT_EQ(Vector2f(0.5f, 0), cloth->GetUV0()[4]) << "the copy keeps its own uv";
}

TEST_F(ClothTest, OutOfRangeSettingsAreLoggedAndClamped)
{
    Velto::InteractiveCloth* cloth = AddCloth(MakeQuad(false));
    struct Case
    {
        // Pointers to members of Cloth convert to pointers to members of InteractiveCloth, so one
        // table can hold setters of both classes.
        void (Velto::InteractiveCloth::*set)(float);
        float (Velto::InteractiveCloth::*get)() const;
        float value;
        const char* message;
        float stored;
    };
    // Each row gives the value to set, the message it must log and the value read back: a bending
    // stiffness of 2 logs the upper limit and is stored as 1.
    const Case cases[] = {
        {&Velto::Cloth::SetBendingStiffness, &Velto::Cloth::GetBendingStiffness, -1, "value must be greater than or equal to 0", 0},
        {&Velto::Cloth::SetBendingStiffness, &Velto::Cloth::GetBendingStiffness, 2, "value must be smaller than or equal to 1", 1},
        {&Velto::Cloth::SetStretchingStiffness, &Velto::Cloth::GetStretchingStiffness, 0, "value must be greater than 0", 0},
        {&Velto::Cloth::SetStretchingStiffness, &Velto::Cloth::GetStretchingStiffness, 3, "value must be smaller than or equal to 1", 1},
        {&Velto::Cloth::SetDamping, &Velto::Cloth::GetDamping, -0.5f, "value must be greater than or equal to 0", 0},
        {&Velto::Cloth::SetThickness, &Velto::Cloth::GetThickness, -1, "value must be greater than 0", 0},
        {&Velto::InteractiveCloth::SetFriction, &Velto::InteractiveCloth::GetFriction, 1.5f, "value must be smaller than or equal to 1", 1},
        {&Velto::InteractiveCloth::SetPressure, &Velto::InteractiveCloth::GetPressure, -2, "value must be greater than or equal to 0", 0},
        {&Velto::InteractiveCloth::SetAttachmentResponse, &Velto::InteractiveCloth::GetAttachmentResponse, 7, "value must be smaller than or equal to 1", 1},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, since several rows expect the same text and an earlier
        // message must not satisfy a later row.
        LogCapture log;
        (cloth->*c.set)(c.value);
        EXPECT_TRUE(log.Contains(c.message)) << c.message << " for " << c.value;
        EXPECT_EQ(c.stored, (cloth->*c.get)()) << c.value;
    }
    // Relies on the table having left the damping at 0 through its row with -0.5.
    EXPECT_FALSE(cloth->GetKitCloth()->getFlags() & NX_CLF_DAMPING) << "damping 0 clears the kit flag";
    cloth->SetBendingStiffness(0.5f);
    EXPECT_TRUE(cloth->GetKitCloth()->getFlags() & NX_CLF_BENDING);
    EXPECT_FLOAT_EQ(0.5f, cloth->GetKitCloth()->getBendingStiffness());
}

TEST_F(ClothTest, AccelerationNoiseAndItsRestartAfterALevelLoad)
{
    Velto::InteractiveCloth* cloth = AddCloth(MakeQuad(false));
    cloth->SetExternalAcceleration(Vector3f(1, 2, 3));
    // No random acceleration has been set yet, so every step must pass on exactly the external
    // one.
    for (int i = 0; i < 3; ++i)
    {
        cloth->FixedUpdate();
        const NxVec3 a = cloth->GetKitCloth()->getExternalAcceleration();
        EXPECT_EQ(1, a.x);
        EXPECT_EQ(2, a.y);
        EXPECT_EQ(3, a.z);
    }
    cloth->SetRandomAcceleration(Vector3f(10, 10, 10));
    // Starts the sequence from its beginning, the same point that the level load below has to
    // return to.
    Velto::Cloth::ResetRandom();
    std::vector<float> first;
    for (int i = 0; i < 4; ++i)
    {
        cloth->FixedUpdate();
        const NxVec3 a = cloth->GetKitCloth()->getExternalAcceleration();
        // The noise factor is 1 - 2t with t from 0 up to but not including 1. It can reach 1 but
        // not -1, hence the strict lower and the inclusive upper bound.
        EXPECT_GT(a.x, 1 - 10.0f);
        EXPECT_LE(a.x, 1 + 10.0f);
        first.push_back(a.x);
    }
    // Loading a level restarts the noise, so the next four steps repeat the first four values
    // exactly.
    GlobalCallbacks::Get().levelLoaded.Invoke();
    for (int i = 0; i < 4; ++i)
    {
        cloth->FixedUpdate();
        EXPECT_EQ(first[size_t(i)], cloth->GetKitCloth()->getExternalAcceleration().x) << i;
    }

    // Each step takes three draws of the noise, one for each axis in turn, each scaled by its own amount.
    cloth->SetRandomAcceleration(Vector3f(10, 20, 0));
    Velto::Cloth::ResetRandom();
    // Four steps with three axes each take 12 draws.
    std::vector<uint32_t> draws(12);
    for (uint32_t& draw : draws)
        draw = Velto::Cloth::NextRandom();
    // Reading the draws advanced the shared sequence, so it is restarted for the cloth to meet the
    // same ones.
    Velto::Cloth::ResetRandom();
    const float base[3] = {1, 2, 3}, amount[3] = {10, 20, 0};
    for (int step = 0; step < 4; ++step)
    {
        cloth->FixedUpdate();
        const NxVec3 kit = cloth->GetKitCloth()->getExternalAcceleration();
        const float a[3] = {kit.x, kit.y, kit.z};
        for (int axis = 0; axis < 3; ++axis)
        {
            // The low 23 bits divided by 2 to the 23rd give t. Step 2 on axis 1 uses draw 3 * 2 +
            // 1 = 7.
            const float t = float(draws[size_t(3 * step + axis)] & 0x7FFFFF) / 8388608.0f;
            // With t = 0.25 the y axis gets 2 + 20 * 0.5 = 12. The z amount is 0, so z stays at 3,
            // yet its draw is still used up; skipping it would shift all later ones.
            EXPECT_NEAR(base[axis] + amount[axis] * (1 - 2 * t), a[axis], 1e-4f) << step << " " << axis;
        }
    }
}

// Pauses are counted, so two suspends need two resumes before the cloth wakes.
TEST_F(ClothTest, SuspendingTwiceAndResumingOnceStaysPaused)
{
    Velto::InteractiveCloth* cloth = AddCloth(MakeQuad(false));
    NxCloth* kit = cloth->GetKitCloth();
    cloth->SetSuspended(true);
    cloth->SetSuspended(true);
    cloth->SetSuspended(false);
    EXPECT_EQ(1, cloth->GetSuspendCount());
    EXPECT_TRUE(kit->isSleeping());
    cloth->SetSuspended(false);
    EXPECT_FALSE(kit->isSleeping());

    // Disabling puts the cloth to sleep, makes it static and stops its collisions; enabling undoes all three.
    const NxU32 pausedBits = NX_CLF_STATIC | NX_CLF_DISABLE_COLLISION;
    cloth->SetEnabled(false);
    EXPECT_TRUE(kit->isSleeping());
    // Compared with the whole mask, since a plain truth test would pass with just one of the two
    // bits set.
    EXPECT_EQ(pausedBits, kit->getFlags() & pausedBits);
    cloth->SetEnabled(true);
    EXPECT_FALSE(kit->isSleeping());
    EXPECT_EQ(0u, kit->getFlags() & pausedBits);
}

TEST_F(ClothTest, TearFactorDecidesTheRoomAndTheKitFactor)
{
    Velto::InteractiveCloth* cloth = AddCloth(MakeGrid(4, 1));
    NxCloth* kit = cloth->GetKitCloth();
    ASSERT_NE(nullptr, kit);
    EXPECT_TRUE(kit->getClothMesh()->isTearable()) << "cooked tearable in every case";
    EXPECT_FALSE(kit->getFlags() & NX_CLF_TEARABLE);
    // The grid has 4 * 4 = 16 vertices, and without tearing there is no spare room.
    EXPECT_EQ(16u, kit->getMeshData().maxVertices) << "room for 1 x";

    cloth->SetTearFactor(0.5f);
    // Fetched again because the vertex room has changed with the factor, so the pointer from
    // before need not be this cloth's any more.
    kit = cloth->GetKitCloth();
    ASSERT_NE(nullptr, kit);
    EXPECT_TRUE(kit->getFlags() & NX_CLF_TEARABLE);
    EXPECT_EQ(32u, kit->getMeshData().maxVertices) << "room for 2 x";
    // The kit's factor is 1 plus the component's: 0.5 becomes 1.5.
    EXPECT_FLOAT_EQ(1.5f, kit->getTearFactor());

    // Pressure set on a torn cloth only clears the flag.
    cloth->SetPressure(1);
    EXPECT_TRUE(kit->getFlags() & NX_CLF_PRESSURE);
    // Imitates a tear without simulating one: 17 is one more than the mesh's 16 vertices, and
    // FixedUpdate takes such a surplus as torn.
    cloth->SetNumVerticesFromPhysics(17);
    cloth->FixedUpdate();
    EXPECT_TRUE(cloth->IsTorn());
    EXPECT_FALSE(kit->getFlags() & NX_CLF_PRESSURE);
    // Once the cloth is torn, even a new positive pressure must not bring the flag back.
    cloth->SetPressure(2);
    EXPECT_FALSE(kit->getFlags() & NX_CLF_PRESSURE);
}

TEST_F(ClothTest, ClothsThatCannotBeMadeGiveNoKitCloth)
{
    LogCapture log;
    Velto::InteractiveCloth* none = AddCloth(nullptr);
    EXPECT_EQ(nullptr, none->GetKitCloth());

    // A mesh with no vertices at all, as opposed to no mesh in the case above.
    Mesh* empty = Create<Mesh>();
    EXPECT_EQ(nullptr, AddCloth(empty)->GetKitCloth());

    // 200 x 200 vertices torn into twice that room would pass 16-bit indices: refused, not wrapped.
    Velto::InteractiveCloth* big = AddCloth(MakeGrid(200, 10), 0.5f);
    EXPECT_EQ(nullptr, big->GetKitCloth());
    // 200 * 200 = 40000 vertices would still fit, but twice that is 80000, above the 65535 that 16
    // bits can hold.
    EXPECT_TRUE(log.Contains("16-bit indices"));
}

TEST_F(ClothTest, HangingClothStepsInTheActiveScene)
{
    Velto::InteractiveCloth* cloth = AddCloth(MakeGrid(6, 1));
    Step(30);
    cloth->ProcessMeshForRenderer();
    const Vector3f* p = cloth->GetRenderPositions();
    EXPECT_LT(p[0].y, 5.0f) << "falls";
    // The simulation has reported all 6 * 6 vertices, and nothing has been drawn that would set
    // the count back to 0.
    EXPECT_EQ(36u, cloth->GetNumVerticesFromPhysics());
}

// Attachment flags: two-way (1) lets the cloth's weight pull the body, tearable (2) lets go once the
// body is moved far away from the cloth's other edge, held on a static post; neither holds on one way.
TEST_F(ClothTest, AttachmentsPullAndLetGoAsTheirFlagsSay)
{
    // Runs through all four combinations of the two flags; 3 is both two-way and tearable.
    for (int flags = 0; flags <= 3; ++flags)
    {
        SCOPED_TRACE(testing::Message() << "flags " << flags);
        const bool twoWay = (flags & 1) != 0, tearable = (flags & 2) != 0;
        Velto::InteractiveCloth* cloth = AddCloth(MakeGrid(5, 1));
        ASSERT_NE(nullptr, cloth->GetKitCloth());
        // A box on a body without gravity over the cloth's x = 0 edge, a static one over its x = 1 edge.
        Rigidbody* holder = MakeBody("Holder", Vector3f(0, 5, 0.5f));
        // With gravity off, nothing but the cloth can pull the body down, so any drop in y is the
        // cloth's doing.
        holder->SetUseGravity(false);
        BoxCollider* box = AddComponent<BoxCollider>(&holder->GetGameObject());
        // Covers x from -0.05 to 0.05 and z from -0.1 to 1.1: the five particles of the x = 0
        // edge, but not the next row at x = 0.25.
        box->SetSize(Vector3f(0.1f, 0.1f, 1.2f));
        Velto::GameObject* post = MakeGameObject("Post");
        post->GetTransform().SetPosition(Vector3f(1, 5, 0.5f));
        BoxCollider* postBox = AddComponent<BoxCollider>(post);
        postBox->SetSize(Vector3f(0.1f, 0.1f, 1.2f));
        cloth->AttachToCollider(box, tearable, twoWay);
        // Read before the post is attached, so it counts the holder's attachments alone and can be
        // subtracted later.
        const NxU32 held = cloth->GetKitCloth()->getNbAttachments();
        ASSERT_GE(held, 5u) << "the edge's particles";
        // Never tearable and one-way, so the far edge stays put whatever flags are being tried on
        // the holder.
        cloth->AttachToCollider(postBox, false, false);
        const NxU32 attached = cloth->GetKitCloth()->getNbAttachments();
        Step(30);
        const float y = holder->GetPosition().y;
        if (twoWay)
            EXPECT_LT(y, 4.99f) << "the cloth's weight pulls the body down";
        else
            EXPECT_FLOAT_EQ(5.0f, y);

        // Then carried up 3 m, too firmly for the cloth to pull it back.
        holder->SetIsKinematic(true);
        // Measured from y, where the body ended up, because a two-way cloth has already pulled it
        // below 5.
        holder->SetPosition(Vector3f(0, y + 3, 0.5f));
        Step(10);
        // If tearable, all of the holder's attachments are gone and only the post's are left;
        // otherwise the count has not changed.
        EXPECT_EQ(tearable ? attached - held : attached, cloth->GetKitCloth()->getNbAttachments());
        cloth->ProcessMeshForRenderer();
        // Vertex 0 is the corner at x = 0, z = 0, which lies on the edge the holder had hold of.
        const float edge = cloth->GetSimulationPositions()[0].y;
        if (tearable)
            EXPECT_LT(edge, y + 1) << "the cloth's edge stayed behind";
        else
            EXPECT_GT(edge, y + 2.9f) << "the held edge went with the body";
        // The next pass builds its cloth, holder and post in the same places, so this pass's
        // objects must be gone by then.
        DestroyObjectHighLevel(&cloth->GetGameObject());
        DestroyObjectHighLevel(&holder->GetGameObject());
        DestroyObjectHighLevel(post);
    }
}

// A tearing cloth drawn through render copies: every drawn triangle corner sits where the simulation's
// corner is, so the tear shows.
TEST_F(ClothTest, ATornClothsRenderCopyShowsTheTear)
{
    // The grid with uvs and a seam: the last vertex repeats with another uv for the last triangle.
    Mesh* mesh = MakeGrid(6, 1);
    // Sized for the 6 * 6 grid beforehand, because the extraction writes straight into this
    // storage.
    std::vector<Vector3f> positions(36), normals(36, Vector3f(0, 1, 0));
    mesh->ExtractVertexArray(positions.data());
    std::vector<Vector2f> uv;
    // MakeGrid sets no uvs, so they are derived from x and z. All lie between 0 and 1, which makes
    // the seam's (2, 2) unmistakable.
    for (const Vector3f& p : positions)
        uv.push_back(Vector2f(p.x, p.z));
    positions.push_back(positions[35]);
    normals.push_back(normals[35]);
    uv.push_back(Vector2f(2, 2));
    std::vector<uint32_t> triangles;
    mesh->GetTriangles(triangles);
    // The last index was 35, the far corner of the grid. Pointing it at the copy makes a seam at
    // that corner for one triangle.
    triangles.back() = 36;
    mesh->SetVertices(positions.data(), positions.size());
    mesh->SetNormals(normals.data(), normals.size());
    mesh->SetUv(0, uv.data(), uv.size());
    mesh->SetIndices(triangles.data(), triangles.size(), 0, kPrimitiveTriangles);

    Velto::InteractiveCloth* cloth = AddCloth(mesh, 0.1f);
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    // One entry for each of the 37 mesh vertices. An empty remap would mean drawing straight from
    // the simulation, and the test would prove nothing about copies.
    ASSERT_EQ(37u, cloth->GetRemap().size()) << "drawn through render copies";
    Rigidbody* holder = MakeBody("Holder", Vector3f(0, 5, 0.5f));
    // Kinematic, so the cloth cannot pull the body back and has to stretch until it tears.
    holder->SetIsKinematic(true);
    BoxCollider* box = AddComponent<BoxCollider>(&holder->GetGameObject());
    box->SetSize(Vector3f(0.1f, 0.1f, 1.2f));
    cloth->AttachToCollider(box, false, false);
    // A jump of 3 for a cloth only 1 wide, attached so that it does not let go, with a tear factor
    // of just 0.1.
    holder->SetPosition(Vector3f(0, 8, 0.5f));
    Step(5);
    cloth->ProcessMeshForRenderer();
    // The 37 mesh vertices are 36 to the simulation, as the seam's copy shares its corner. More
    // than 36 means that some vertex was split.
    ASSERT_GT(cloth->GetNumVerticesFromPhysics(), 36u) << "the cloth did not tear";
    const uint16_t* drawn = cloth->GetRenderIndices();
    const dynamic_array<uint16_t>& simulated = cloth->GetSimulationIndices();
    ASSERT_EQ(triangles.size(), size_t(cloth->GetNumIndicesForRendering()));
    int moved = 0;
    for (size_t i = 0; i < triangles.size(); ++i)
    {
        // Corners are compared by position because the two index arrays number their vertices
        // differently; equal indices are not to be expected.
        EXPECT_EQ(cloth->GetSimulationPositions()[simulated[i]], cloth->GetRenderPositions()[drawn[i]]) << i;
        // Adds 1 for each corner now drawn with another vertex than the mesh gave it. Without this
        // count the loop could also pass if no drawn triangle had changed.
        moved += drawn[i] != triangles[i];
    }
    EXPECT_GT(moved, 0) << "no drawn corner moved to a split vertex";
    // The last corner was the one given vertex 36. Whichever vertex draws it after the tear must
    // still carry that vertex's uv.
    EXPECT_EQ(Vector2f(2, 2), cloth->GetUV0()[drawn[triangles.size() - 1]]) << "the seam's copy keeps its uv";
}
