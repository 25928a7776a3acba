// Canvases, canvas renderers and canvas groups on the null device: the batch meshes, dirty bits, mask
// materials, group alpha, re-parenting, the manager's order and passes, root rectangles and storage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Runtime/UI/CanvasFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using UI::CanvasRenderer;

// Tests canvases on a device that draws nothing, by inspecting what an update leaves behind: batch
// outputs, instructions, dirty lists and the scene's one-frame renderers. The first tests feed
// hand-made instructions straight to CreateBatchOutput. The later ones build canvases and quads
// with the fixture, change something, call UpdateBatch or a pass of the canvas manager, and look
// at the result. The order matters there: a quad has an instruction to read only after its canvas
// has updated, and a first update also settles the changes made while building it.
class CanvasTest : public CanvasFixture
{
protected:
    // Makes a bare object by class, with no game object and no awakening; enough for textures,
    // managers and storage round trips.
    template<class T>
    T* Create()
    {
        return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
    }

    // An overlay canvas at the screen's centre with scale 1: element space is root-canvas space.
    UI::Canvas* Overlay(const char* name = "Canvas") { return MakeCanvas(name, UI::kRenderModeScreenSpaceOverlay); }

    // -1 stands for a property nobody has set, and differs from the values the tests expect.
    static float GUIZTestMode()
    {
        const float* value = Tintforge::GetGlobalProperties().GetFloat(Tintforge::FastPropertyName("velto_GUIZTestMode"));
        return value != nullptr ? *value : -1.0f;
    }
};

// ---- Batch meshes ----

// Instructions of `vertices` vertices each, side by side (no overlaps), with the materials given.
struct InstructionRun
{
    std::vector<std::vector<UI::UIVertex>> vertices;
    std::vector<UI::UIInstruction> instructions;

    void Add(int material, int count, float x, const ColorRGBA32& colour = ColorRGBA32(255, 255, 255, 255))
    {
        vertices.emplace_back(size_t(count), UI::DefaultUIVertex());
        for (size_t i = 0; i < vertices.back().size(); ++i)
        {
            // Vertex 0 of an element lies at (x, 0, 0), so a position read back from a mesh tells
            // which element it came from.
            vertices.back()[i].position = Vector3f(x + float(i % 4), float(i % 2), 0);
            vertices.back()[i].color = colour;
        }
        UI::UIInstruction instruction;
        instruction.material = material;
        instruction.vertexCount = count;
        instruction.rect = Rectf(x, 0, 1, 1);
        instructions.push_back(instruction);
    }
    // Call it after the last Add. The instructions keep raw pointers into this run's vertex
    // buffers, so the run must stay alive and unchanged until the bake is done.
    void Finish()
    {
        for (size_t i = 0; i < instructions.size(); ++i)
            instructions[i].vertices = vertices[i].data();
    }
};

TEST_F(CanvasTest, BatchMeshesSplitAtTheVertexLimitAndRefuseOversizedBatches)
{
    InstructionRun run;
    // 40000 + 30000 is 70000, over the 65535 vertices one mesh may hold, so the second batch has
    // to open a second mesh, although each fits on its own.
    run.Add(1, 40000, 0);
    run.Add(2, 30000, 10);
    run.Finish();
    UI::BatchOutputs outputs;
    UI::CreateBatchOutput(run.instructions.data(), 2, 1.0f, outputs);
    ASSERT_EQ(2u, outputs.size());
    ASSERT_NE(nullptr, outputs[0].GetMesh());
    EXPECT_EQ(40000u, outputs[0].GetMesh()->GetVertexCount());
    EXPECT_EQ(30000u, outputs[1].GetMesh()->GetVertexCount());
    EXPECT_EQ(1, outputs[0].GetSubMeshCount());
    EXPECT_EQ(1, outputs[1].GetSubMeshCount());
    // The material is carried along as an instance ID only; no material objects with the IDs 1 and
    // 2 are made here.
    EXPECT_EQ(1, outputs[0].materials[0].GetInstanceID());
    EXPECT_EQ(2, outputs[1].materials[0].GetInstanceID());
    EXPECT_STREQ("BatchedMesh", outputs[0].GetMesh()->GetName());
    EXPECT_EQ(13, outputs[0].GetMesh()->GetHideFlags());
    EXPECT_EQ(0x3Fu, outputs[0].GetMesh()->GetAvailableChannels());

    // One batch one vertex over the limit: the error, and nothing to draw.
    InstructionRun big;
    big.Add(1, 65536, 0);
    big.Finish();
    LogCapture log;
    // The outputs of the first bake are passed in again, so this also shows that their old
    // sub-meshes are gone.
    UI::CreateBatchOutput(big.instructions.data(), 1, 1.0f, outputs);
    EXPECT_EQ(1u, log.CountContaining("Canvas element contains more than 65535 vertices. This is not supported"));
    EXPECT_EQ(0, outputs[0].GetSubMeshCount());
    // These outputs belong to no canvas, so the test has to destroy them itself.
    UI::DestroyBatchOutput(outputs);
}

TEST_F(CanvasTest, TheBakeQuantisesCanvasAlphaAndLeavesOutPartialQuads)
{
    InstructionRun run;
    run.Add(1, 6, 0);  // one whole quad and two vertices that belong to none
    run.Add(1, 4, 10);
    run.instructions[0].color = ColorRGBAf(1, 0.5f, 1, 1);
    run.Finish();
    UI::BatchOutputs outputs;
    UI::CreateBatchOutput(run.instructions.data(), 2, 0.5f, outputs);
    Mesh* mesh = outputs[0].GetMesh();
    ASSERT_NE(nullptr, mesh);
    // The first element gives 4 of its 6 vertices, the second all 4.
    ASSERT_EQ(8u, mesh->GetVertexCount());
    std::vector<ColorRGBA32> colours(8);
    mesh->ExtractColorArray(colours.data());
    std::vector<Vector3f> positions(8);
    mesh->ExtractVertexArray(positions.data());
    // 0.5 becomes 128/255 before it multiplies the vertex alpha; the tint scales green.
    EXPECT_EQ(128, colours[0].a);
    EXPECT_EQ(128, colours[0].g);
    // Element 2 kept its white tint, so its green stays 255, while the first element's 255 * 0.5 =
    // 127.5 became 128. The tint goes by element even though both share a mesh.
    EXPECT_EQ(255, colours[4].g);
    // The second element's quad follows the first whole quad directly.
    EXPECT_EQ(Vector3f(10, 0, 0), positions[4]);
    // Two quads of two triangles each. Both elements use material 1 and so share sub-mesh 0.
    EXPECT_EQ(12u, mesh->GetSubMeshFast(0).indexCount);
    std::vector<uint32_t> triangles;
    mesh->GetTriangles(triangles, 0);
    // The pattern 0, 1, 2, 2, 3, 0 repeats with 4 added. It depends on the two odd vertices being
    // left out: had they been kept, the second quad would start at 6.
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}), triangles);
    UI::DestroyBatchOutput(outputs);
}

// In a linear colour space a mid-grey vertex (128) on a white element and a white vertex on a mid-grey
// element both reach the mesh as linear mid-grey, about 55; alpha is not a colour and stays 128.
TEST_F(CanvasTest, InALinearColourSpaceVertexAndElementColoursAreBothMadeLinear)
{
    // The query is a process-wide hook, replaced only for the length of the bake.
    PlayerLoopQueryCallback saved = GetModuleHooks().engineQueries[kEngineQueryActiveColorSpaceIsLinear];
    GetModuleHooks().engineQueries[kEngineQueryActiveColorSpaceIsLinear] = [] { return true; };
    InstructionRun run;
    run.Add(1, 4, 0, ColorRGBA32(128, 128, 128, 128));
    run.Add(1, 4, 10);
    run.instructions[1].color = ColorRGBAf(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 128 / 255.0f);
    run.Finish();
    UI::BatchOutputs outputs;
    UI::CreateBatchOutput(run.instructions.data(), 2, 1.0f, outputs);
    // Put back before the first ASSERT, which may leave the test early and would otherwise hand
    // the linear answer to later tests.
    GetModuleHooks().engineQueries[kEngineQueryActiveColorSpaceIsLinear] = saved;
    Mesh* mesh = outputs[0].GetMesh();
    ASSERT_NE(nullptr, mesh);
    ASSERT_EQ(8u, mesh->GetVertexCount());
    std::vector<ColorRGBA32> colours(8);
    mesh->ExtractColorArray(colours.data());
    // The first vertex of each element: 0 took its grey from the vertices, 4 from the element's
    // colour. The tolerance of 2 leaves room for rounding and for the conversion curve used.
    for (size_t v : {size_t(0), size_t(4)})
    {
        EXPECT_NEAR(55, colours[v].r, 2) << v;
        EXPECT_NEAR(55, colours[v].g, 2) << v;
        EXPECT_NEAR(55, colours[v].b, 2) << v;
        EXPECT_EQ(128, colours[v].a) << v;
    }
    UI::DestroyBatchOutput(outputs);
}

TEST_F(CanvasTest, ANestedCanvasSlotIsASubMeshWithoutIndices)
{
    InstructionRun run;
    run.Add(1, 4, 0);
    run.Finish();
    // Added after Finish on purpose: a slot has no vertices to point at.
    UI::UIInstruction slot;
    slot.nestedCanvas = true;
    slot.rect = Rectf(0, 0, 2, 2);
    run.instructions.push_back(slot);
    UI::BatchOutputs outputs;
    UI::CreateBatchOutput(run.instructions.data(), 2, 1.0f, outputs);
    // The slot takes a sub-mesh of its own even with nothing in it, which keeps the nestedCanvas
    // flags in step with the sub-mesh indices.
    ASSERT_EQ(2, outputs[0].GetSubMeshCount());
    EXPECT_FALSE(outputs[0].nestedCanvas[0]);
    EXPECT_TRUE(outputs[0].nestedCanvas[1]);
    EXPECT_EQ(0u, outputs[0].GetMesh()->GetSubMeshFast(1).indexCount);
    UI::DestroyBatchOutput(outputs);
}

// ---- Renderers and groups ----

TEST_F(CanvasTest, SettingTheSameColourTwiceMarksOnlyTheColourEachTime)
{
    UI::Canvas* canvas = Overlay();
    CanvasRenderer* quad = MakeQuad("Quad", canvas->GetRectTransform(), Rectf(0, 0, 10, 10), MakeUIMaterial());
    // Clears the bits set while the quad was built, so that the loop sees the colour's bit alone.
    canvas->UpdateBatch();
    ASSERT_EQ(0, quad->GetDirtyBits());
    for (int i = 0; i < 2; ++i)
    {
        // The second round sets an equal colour and still marks the renderer: the setter doesn't
        // skip unchanged values.
        quad->SetColor(ColorRGBAf(1, 0, 0, 1));
        EXPECT_EQ(CanvasRenderer::kDirtyColor, quad->GetDirtyBits());
        EXPECT_TRUE(UI::GetCanvasManager().IsDirty(canvas, quad));
        canvas->UpdateBatch();
        EXPECT_EQ(ColorRGBAf(1, 0, 0, 1), InstructionOf(*quad).color);
    }
}

// A canvas's dirty renderers: marked any number of times, taken off and marked again, and listed on a second
// canvas's list as well, each is dirty exactly while it is on a list.
TEST_F(CanvasTest, DirtyRenderersStayListedUntilTheirCanvasUpdates)
{
    UI::Canvas* canvas = Overlay();
    UI::Canvas* other = Overlay();
    UI::CanvasManager& manager = UI::GetCanvasManager();
    CanvasRenderer* quads[3];
    for (CanvasRenderer*& quad : quads)
        quad = MakeQuad("Quad", canvas->GetRectTransform(), Rectf(0, 0, 10, 10), MakeUIMaterial());
    // Starts from empty lists, as building the quads has marked them too.
    canvas->UpdateBatch();
    for (CanvasRenderer* quad : quads)
        EXPECT_FALSE(manager.IsDirty(canvas, quad));

    // Quad 2 is marked twice with quad 0 in between, while quad 1 is never touched.
    quads[2]->SetColor(ColorRGBAf(1, 0, 0, 1));
    quads[0]->SetColor(ColorRGBAf(0, 1, 0, 1));
    quads[2]->SetColor(ColorRGBAf(0, 0, 1, 1));
    EXPECT_TRUE(manager.IsDirty(canvas, quads[0]));
    EXPECT_FALSE(manager.IsDirty(canvas, quads[1]));
    EXPECT_TRUE(manager.IsDirty(canvas, quads[2]));

    // A single removal has to be enough after two markings; a duplicate entry would leave the quad
    // listed.
    manager.RemoveDirtyRenderer(canvas, quads[2]);
    EXPECT_FALSE(manager.IsDirty(canvas, quads[2]));
    // Its earlier change never reached the canvas, and the quad must still be listed again.
    quads[2]->SetColor(ColorRGBAf(1, 1, 0, 1));
    EXPECT_TRUE(manager.IsDirty(canvas, quads[2]));

    // Quad 0 is now on two lists, and the next line adds it to the first one a second time.
    manager.AddDirtyRenderer(other, quads[0]);
    manager.AddDirtyRenderer(canvas, quads[0]);
    canvas->UpdateBatch();
    for (CanvasRenderer* quad : quads)
        EXPECT_FALSE(manager.IsDirty(canvas, quad));
    EXPECT_EQ(ColorRGBAf(1, 1, 0, 1), InstructionOf(*quads[2]).color);
    // Updating one canvas empties that canvas's list and no other.
    EXPECT_TRUE(manager.IsDirty(other, quads[0]));
    quads[0]->SetColor(ColorRGBAf(1, 0, 1, 1));
    EXPECT_TRUE(manager.IsDirty(canvas, quads[0]));
    // Unlike RemoveDirtyRenderer, which is given one canvas, this takes the renderer off both
    // lists.
    manager.ForgetRenderer(quads[0]);
    EXPECT_FALSE(manager.IsDirty(canvas, quads[0]));
    EXPECT_FALSE(manager.IsDirty(other, quads[0]));
}

TEST_F(CanvasTest, MaskMaterialsWriteAndClearTheirStencilBit)
{
    struct Case
    {
        float baseStencil;
        float maskStencil, maskWrite, unmaskRead, unmaskStencil;
    };
    // The mask takes the lowest bit above those the base stencil already uses. With base 0 that is
    // bit 1: reference 1, write mask 1. With base 1 it is bit 2: reference 1 + 2 = 3, but write
    // mask 2, so that the outer mask's bit isn't overwritten. The unmask tests for the full value,
    // 1 or 3.
    const Case cases[] = {{0, 1, 1, 1, 1}, {1, 3, 2, 3, 3}};
    UI::Canvas* canvas = Overlay();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.baseStencil);
        Velto::Material* base = MakeUIMaterial();
        base->SetFloat(Tintforge::FastPropertyName("_Stencil"), c.baseStencil);
        CanvasRenderer* mask = MakeQuad("Mask", canvas->GetRectTransform(), Rectf(0, 0, 10, 10), base);
        // The two materials exist as soon as the flag is set; no canvas update is needed.
        mask->SetIsMask(true);
        auto* maskMaterial = static_cast<Velto::Material*>(Object::IDToPointerNoThreadCheck(mask->GetMaskMaterialID()));
        auto* unmaskMaterial = static_cast<Velto::Material*>(Object::IDToPointerNoThreadCheck(mask->GetUnmaskMaterialID()));
        ASSERT_NE(nullptr, maskMaterial);
        ASSERT_NE(nullptr, unmaskMaterial);
        EXPECT_EQ(c.maskStencil, maskMaterial->GetFloat(Tintforge::FastPropertyName("_Stencil")));
        EXPECT_EQ(c.maskWrite, maskMaterial->GetFloat(Tintforge::FastPropertyName("_StencilWriteMask")));
        EXPECT_EQ(2.0f, maskMaterial->GetFloat(Tintforge::FastPropertyName("_StencilOp")));
        // The unmask uses another stencil operation than the mask, and its colour mask of 0 keeps
        // it from changing the picture while it works on the stencil.
        EXPECT_EQ(1.0f, unmaskMaterial->GetFloat(Tintforge::FastPropertyName("_StencilOp")));
        EXPECT_EQ(0.0f, unmaskMaterial->GetFloat(Tintforge::FastPropertyName("_ColorMask")));
        EXPECT_EQ(c.unmaskRead, unmaskMaterial->GetFloat(Tintforge::FastPropertyName("_StencilReadMask")));
        EXPECT_EQ(c.unmaskStencil, unmaskMaterial->GetFloat(Tintforge::FastPropertyName("_Stencil")));
        // The IDs are kept rather than the pointers, which dangle once the flag is cleared;
        // looking up an ID whose object is gone gives null.
        const int maskID = mask->GetMaskMaterialID(), unmaskID = mask->GetUnmaskMaterialID();
        mask->SetIsMask(false);
        EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(maskID));
        EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(unmaskID));
    }
}

TEST_F(CanvasTest, AMaskItsChildrenAndItsUnmaskDrawInThatOrder)
{
    UI::Canvas* canvas = Overlay();
    Velto::Material* material = MakeUIMaterial();
    CanvasRenderer* mask = MakeQuad("Mask", canvas->GetRectTransform(), Rectf(0, 0, 10, 10), material);
    mask->SetIsMask(true);
    Transform* maskTransform = &mask->GetGameObject().GetTransform();
    MakeQuad("A", maskTransform, Rectf(0, 0, 8, 8), material);
    MakeQuad("B", maskTransform, Rectf(1, 1, 8, 8), material);
    canvas->UpdateBatch();
    const UI::BatchOutput& output = canvas->GetBatchOutputs().at(0);
    // Mask, children, unmask: three sub-meshes for four draws, since the two children share a
    // material and become one of 4 + 4 = 8 vertices. The mask's own material stays out of that
    // batch although it is derived from the same base.
    ASSERT_EQ(3, output.GetSubMeshCount());
    EXPECT_EQ(mask->GetMaskMaterialID(), output.materials[0].GetInstanceID());
    EXPECT_EQ(material->GetInstanceID(), output.materials[1].GetInstanceID());
    EXPECT_EQ(mask->GetUnmaskMaterialID(), output.materials[2].GetInstanceID());
    EXPECT_EQ(8u, output.GetMesh()->GetSubMeshFast(1).vertexCount);
}

TEST_F(CanvasTest, NestedGroupsMultiplyUnlessTheInnerIgnoresItsParents)
{
    struct Case
    {
        bool innerIgnores, outerEnabled;
        float expected;
    };
    // Both groups count: 0.5 * 0.4 = 0.2. If the inner one ignores its parents, or the outer one
    // is disabled, the inner 0.4 stands alone.
    const Case cases[] = {{false, true, 0.2f}, {true, true, 0.4f}, {false, false, 0.4f}};
    for (const Case& c : cases)
    {
        UI::Canvas* canvas = Overlay();
        UI::RectTransform* outer = MakeRect("Outer", canvas->GetRectTransform());
        UI::RectTransform* inner = MakeRect("Inner", outer);
        UI::CanvasGroup* outerGroup = AddComponent<UI::CanvasGroup>(&outer->GetGameObject());
        outerGroup->AwakeFromLoad(kDefaultAwakeFromLoad);
        outerGroup->SetAlpha(0.5f);
        UI::CanvasGroup* innerGroup = AddComponent<UI::CanvasGroup>(&inner->GetGameObject());
        innerGroup->AwakeFromLoad(kDefaultAwakeFromLoad);
        innerGroup->SetAlpha(0.4f);
        innerGroup->SetIgnoreParentGroups(c.innerIgnores);
        outerGroup->SetEnabled(c.outerEnabled);
        CanvasRenderer* quad = MakeQuad("Quad", inner, Rectf(0, 0, 10, 10), MakeUIMaterial());
        canvas->UpdateBatch();
        EXPECT_FLOAT_EQ(c.expected, InstructionOf(*quad).inheritedAlpha) << c.innerIgnores << c.outerEnabled;
        // Takes the whole tree along, so the next case starts with a new canvas and new groups.
        DestroyObjectHighLevel(&canvas->GetGameObject());
    }
}

TEST_F(CanvasTest, ReparentingAnElementMarksBothCanvasesOrderDirty)
{
    UI::Canvas* first = Overlay("First");
    UI::Canvas* second = Overlay("Second");
    CanvasRenderer* quad = MakeQuad("Quad", first->GetRectTransform(), Rectf(0, 0, 10, 10), MakeUIMaterial());
    first->UpdateBatch();
    second->UpdateBatch();
    ASSERT_EQ(&first->GetCanvasData(), quad->GetPrimaryHandle().data);

    quad->GetGameObject().GetTransform().SetParent(second->GetRectTransform(), Transform::kWorldPositionStays);
    // Both flags are set by SetParent itself, before either canvas updates: the old canvas has to
    // drop the element and the new one has to place it.
    EXPECT_TRUE(first->GetCanvasData().orderDirty);
    EXPECT_TRUE(second->GetCanvasData().orderDirty);
    // The old canvas goes first and lets the element go, then the new one takes it over, and the
    // handle moves with it. Left without elements, the first canvas answers false from then on.
    first->UpdateBatch();
    EXPECT_TRUE(second->UpdateBatch());
    EXPECT_EQ(&second->GetCanvasData(), quad->GetPrimaryHandle().data);
    EXPECT_FALSE(first->UpdateBatch());
}

TEST_F(CanvasTest, ChangesOnAnInactiveRendererWaitUntilItIsActive)
{
    UI::Canvas* canvas = Overlay();
    CanvasRenderer* quad = MakeQuad("Quad", canvas->GetRectTransform(), Rectf(0, 0, 10, 10), MakeUIMaterial());
    canvas->UpdateBatch();
    quad->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    quad->SetColor(ColorRGBAf(0, 1, 0, 1));
    canvas->UpdateBatch();
    // The instruction from the first update is still there with its white colour: the update
    // skipped the inactive renderer.
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), InstructionOf(*quad).color);
    // The bit stays set, and that is what lets the update after activation pick the change up.
    EXPECT_EQ(CanvasRenderer::kDirtyColor, quad->GetDirtyBits());

    quad->GetGameObject().Activate();
    canvas->UpdateBatch();
    EXPECT_EQ(ColorRGBAf(0, 1, 0, 1), InstructionOf(*quad).color);
}

// ---- Canvases ----

TEST_F(CanvasTest, OverlaysAreListedBySortingOrderInTheOrderAdded)
{
    UI::CanvasManager& manager = UI::GetCanvasManager();
    // Added as 5, -3, 5 and listed as -3, 5, 5. The two equal orders keep the order in which they
    // were added.
    UI::Canvas* five = MakeCanvas("Five", UI::kRenderModeScreenSpaceOverlay, nullptr, 5);
    UI::Canvas* minusThree = MakeCanvas("MinusThree", UI::kRenderModeScreenSpaceOverlay, nullptr, -3);
    UI::Canvas* laterFive = MakeCanvas("LaterFive", UI::kRenderModeScreenSpaceOverlay, nullptr, 5);
    EXPECT_EQ(0, manager.GetRenderOrder(minusThree));
    EXPECT_EQ(1, manager.GetRenderOrder(five));
    EXPECT_EQ(2, manager.GetRenderOrder(laterFive));
    // A canvas that isn't listed, here null, gets the list's size.
    EXPECT_EQ(int(manager.GetCanvases().size()), manager.GetRenderOrder(nullptr));
}

TEST_F(CanvasTest, OverlaysDrawAlwaysOnTopAndCameraGeometryIsDepthTested)
{
    UI::CanvasManager& manager = UI::GetCanvasManager();
    // There are no canvases here: each pass sets the global itself, even with nothing to draw.
    manager.RenderOverlays();
    EXPECT_EQ(8.0f, GUIZTestMode());
    manager.EmitWorldGeometry();
    EXPECT_EQ(4.0f, GUIZTestMode());
    // Brings the value back to 8, so that the 4 read at the end must come from the camera pass and
    // not from the world pass before it.
    manager.RenderOverlays();
    manager.EmitScreenSpaceCamerasGeometry();
    EXPECT_EQ(4.0f, GUIZTestMode());
}

TEST_F(CanvasTest, WorldGeometryBecomesOneFrameRenderersWithTheSortingKeyAndTexture)
{
    UI::Canvas* canvas = MakeCanvas("World", UI::kRenderModeWorldSpace, nullptr, 3);
    canvas->GetGameObject().SetLayer(5);
    Texture2D* texture = Create<Texture2D>();
    CanvasRenderer* quad = MakeQuad("Quad", canvas->GetRectTransform(), Rectf(0, 0, 10, 10), MakeUIMaterial());
    // A second material object, now with a texture. The other quad has its own material too, so
    // the two can't share a batch.
    quad->SetMaterial(Velto::Material::CreateMaterial(builtinshaders::GetUIDefaultShaderText().c_str(), 0), texture);
    MakeQuad("Second", canvas->GetRectTransform(), Rectf(20, 0, 10, 10), MakeUIMaterial());
    UI::GetCanvasManager().EmitWorldGeometry();
    IntermediateRenderers& list = Velto::GetScene().GetIntermediateRenderers();
    ASSERT_EQ(2u, list.GetRendererCount());
    for (size_t i = 0; i < 2; ++i)
    {
        const SceneNode& node = list.GetSceneNodes()[i];
        EXPECT_EQ(5, node.layer);
        // The sorting order fills the upper 16 bits, 3 * 65536 = 196608, and the lower half is 0
        // here.
        EXPECT_EQ((3u << 16), node.renderer->GetGlobalLayeringData());
        // The distance sort order counts the sub-meshes of the frame from 1.
        EXPECT_EQ(int(i) + 1, node.renderer->GetDistanceSortPriority());
    }
    // Exactly one of the two batches carries a texture block.
    const int blocks = int(list.GetSceneNodes()[0].renderer->GetCustomProperties() != nullptr) +
                       int(list.GetSceneNodes()[1].renderer->GetCustomProperties() != nullptr);
    // Counted over both nodes, so the test doesn't depend on which quad comes first.
    EXPECT_EQ(1, blocks);
    // The list belongs to the scene and not to this test; what stays in it would be counted by the
    // next one.
    Velto::GetScene().ClearIntermediateRenderers();
}

TEST_F(CanvasTest, ACameraCanvasWithoutItsCameraDrawsAsAnOverlay)
{
    UI::Canvas* canvas = MakeCanvas("Canvas", UI::kRenderModeScreenSpaceCamera);
    Velto::GameObject* cameraObject = CreateGameObject("Camera", "Transform", "Camera", nullptr);
    auto* camera = static_cast<Camera*>(cameraObject->QueryComponentImplementation(kCameraClassID));
    canvas->SetCamera(camera);
    EXPECT_EQ(UI::kRenderModeScreenSpaceCamera, canvas->GetRenderMode());
    DestroyObjectHighLevel(cameraObject);
    // GetRenderMode gives the mode in effect, which depends on the camera still being there.
    // Nobody has set the mode again in between.
    EXPECT_EQ(UI::kRenderModeScreenSpaceOverlay, canvas->GetRenderMode());
}

TEST_F(CanvasTest, RootRectanglesFollowTheScreenOrTheCamera)
{
    UI::Canvas* overlay = Overlay();
    overlay->SetScaleFactor(2.0f);
    UI::RectTransform* rect = overlay->GetRectTransform();
    // 640 / 2 and 960 / 2 canvas units, which the scale of 2 stretches back over the full screen.
    EXPECT_EQ(Vector2f(320, 480), rect->GetSizeDelta());
    EXPECT_EQ(Vector3f(2, 2, 2), rect->GetLocalScale());
    // The same numbers for another reason: this is the screen's centre in pixels, which doesn't
    // depend on the scale factor.
    EXPECT_EQ(Vector2f(320, 480), rect->GetAnchoredPosition());

    GetRenderManager().SetWindowRect(Rectf(0, 0, 640, 960));
    Velto::GameObject* cameraObject = CreateGameObject("Camera", "Transform", "Camera", nullptr);
    auto* camera = static_cast<Camera*>(cameraObject->QueryComponentImplementation(kCameraClassID));
    camera->SetFov(60.0f);
    UI::Canvas* onCamera = MakeCanvas("OnCamera", UI::kRenderModeScreenSpaceCamera);
    onCamera->SetCamera(camera);
    onCamera->SetScaleFactor(1.5f);
    // The view's height at the plane distance of 100 is 2 * 100 * tan(30 degrees) = 115.47.
    // Divided by 960 pixels that is 0.12028 per pixel, and the scale factor 1.5 makes it 0.18042.
    const float unit = 2.0f * 100.0f * std::tan(30.0f * float(M_PI) / 180.0f) / 960.0f * 1.5f;
    EXPECT_NEAR(unit, onCamera->GetRectTransform()->GetLocalScale().x, 1e-7f);
    EXPECT_NEAR(100.0f, onCamera->GetRectTransform()->GetPosition().z, 1e-3f);
}

TEST_F(CanvasTest, NestedCanvasesDrawInsideTheirParentUnlessTheyOverrideSorting)
{
    UI::Canvas* root = Overlay("Root");
    UI::Canvas* nested = MakeCanvas("Nested", UI::kRenderModeWorldSpace, root->GetRectTransform());
    ASSERT_EQ(root, nested->GetParentCanvas());
    // The root's only renderer is empty: the root draws nothing of its own but hands over to the child.
    UI::RectTransform* emptyElement = MakeRect("Empty", root->GetRectTransform());
    AddComponent<CanvasRenderer>(&emptyElement->GetGameObject())->AwakeFromLoad(kDefaultAwakeFromLoad);
    MakeQuad("Quad", nested->GetRectTransform(), Rectf(0, 0, 10, 10), MakeUIMaterial());
    UI::CanvasManager& manager = UI::GetCanvasManager();
    // A nested canvas is left out of the manager's list, so its order is the list's size.
    EXPECT_EQ(int(manager.GetCanvases().size()), manager.GetRenderOrder(nested));
    // Only the root is asked to draw. That the nested canvas has a batch afterwards shows that the
    // root passed the call on.
    root->RenderOverlays();
    ASSERT_EQ(1, root->GetBatchOutputs().at(0).GetSubMeshCount());
    EXPECT_TRUE(root->GetBatchOutputs().at(0).nestedCanvas[0]);
    EXPECT_EQ(1, nested->GetBatchOutputs().at(0).GetSubMeshCount());

    // The slot follows the nested canvas when it moves.
    auto slotX = [&] {
        // Gives the left edge of the nested canvas's slot, or a value far from any expected one
        // when there is none.
        for (const UI::UIInstruction& instruction : root->GetCanvasData().instructions)
            if (instruction.nestedCanvas)
                return instruction.rect.x;
        return -1e9f;
    };
    // The nested canvas is centred on the root, its left edge at -50; moved by 100, the edge is at
    // 50 after the root's next update.
    EXPECT_FLOAT_EQ(-50.0f, slotX());
    nested->GetRectTransform()->SetAnchoredPosition(Vector2f(100, 0));
    root->UpdateBatch();
    EXPECT_FLOAT_EQ(50.0f, slotX());

    nested->SetOverrideSorting(true);
    // With the override the canvas gets a place in the manager's list and leaves the root's
    // children. The root then has nothing left to draw, and its update returns false.
    EXPECT_LT(manager.GetRenderOrder(nested), int(manager.GetCanvases().size()));
    EXPECT_TRUE(root->GetChildCanvases().empty());
    EXPECT_FALSE(root->UpdateBatch());
}

TEST_F(CanvasTest, AnUnknownRenderModeDrawsNothingAndScaleFactorsKeepAFloor)
{
    UI::Canvas* canvas = MakeCanvas("Unknown", 7);
    CanvasRenderer* quad = MakeQuad("Quad", canvas->GetRectTransform(), Rectf(0, 0, 10, 10), MakeUIMaterial());
    UI::CanvasManager& manager = UI::GetCanvasManager();
    // The mode 7 matches none of the three passes, so after all of them the canvas has no batch
    // and the quad no instruction.
    manager.RenderOverlays();
    manager.EmitWorldGeometry();
    manager.EmitScreenSpaceCamerasGeometry();
    EXPECT_TRUE(canvas->GetBatchOutputs().empty());
    EXPECT_FALSE(quad->GetPrimaryHandle().IsAttached());

    UI::Canvas* overlay = Overlay();
    // There are two floors. The setter raises 1e-6 to 1e-4, and CheckConsistency then raises that
    // to 0.001. The NaN set afterwards leaves the factor at 0.001.
    overlay->SetScaleFactor(1e-6f);
    EXPECT_FLOAT_EQ(1e-4f, overlay->GetScaleFactor());
    overlay->CheckConsistency();
    EXPECT_FLOAT_EQ(0.001f, overlay->GetScaleFactor());
    overlay->SetScaleFactor(std::nanf(""));
    EXPECT_FLOAT_EQ(0.001f, overlay->GetScaleFactor());
}

// ---- Storage ----

TEST_F(CanvasTest, CanvasAndGroupRoundTripInTheirStoredOrder)
{
    UI::Canvas* canvas = Create<UI::Canvas>();
    canvas->SetRenderMode(UI::kRenderModeScreenSpaceCamera);
    canvas->SetPlaneDistance(42.0f);
    canvas->SetPixelPerfect(true);
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(-7);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*canvas, &bytes);
    // render mode, camera (file and path identifiers), plane distance, four bools, padding, layer, order.
    ASSERT_GE(bytes.size(), 26u);
    // The fields are found from the record's end, so whatever is stored ahead of them doesn't
    // matter: 4 bytes of mode, 8 of camera, 4 of distance at offset 12, 4 single bytes at 16, 4 of
    // layer at 20, 2 of order at 24, together 26.
    const size_t tail = bytes.size() - 26;
    EXPECT_EQ(1u, StoredWord(bytes, tail));
    EXPECT_EQ(42.0f, StoredFloat(bytes, tail + 12));
    EXPECT_EQ(1, bytes[tail + 16]);
    EXPECT_EQ(1, bytes[tail + 17]);
    // Only two of the flags were set above, so one of the three ones is a default.
    EXPECT_EQ(1, bytes[tail + 18]);
    EXPECT_EQ(0, bytes[tail + 19]);
    int16_t order = 0;
    // Copied byte by byte, since the offset within the vector need not be aligned for a 16-bit
    // read.
    std::memcpy(&order, bytes.data() + tail + 24, 2);
    EXPECT_EQ(-7, order);
    // Python's struct reads the same fields in order (skipped without an interpreter).
    if (std::system("python3 -c 'pass' > /dev/null 2>&1") == 0)
    {
        const TemporaryFolder scratch;
        const std::string path = scratch / "canvas-record.bin";
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before Python opens it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        const std::string script =
            "import struct,sys; v=struct.unpack('<iiif????Ih', open(sys.argv[1],'rb').read()[-26:]); "
            "sys.exit(0 if v==(1,0,0,42.0,True,True,True,False,0,-7) else 1)";
        // Quoted: the test folder may hold characters the shell reads.
        EXPECT_EQ(0, std::system(("python3 -c \"" + script + "\" '" + path + "'").c_str()));
    }

    UI::Canvas* back = Create<UI::Canvas>();
    ReadObjectFromVector(back, bytes);
    // The stored mode is asked for because this canvas has no camera, and GetRenderMode would
    // report such a camera canvas as an overlay.
    EXPECT_EQ(1, back->GetStoredRenderMode());
    EXPECT_EQ(42.0f, back->GetPlaneDistance());
    EXPECT_EQ(-7, back->GetSortingOrder());
    EXPECT_TRUE(back->GetOverrideSorting());

    UI::CanvasGroup* group = Create<UI::CanvasGroup>();
    group->SetAlpha(0.25f);
    group->SetBlocksRaycasts(false);
    std::vector<uint8_t> groupBytes;
    WriteObjectToVector(*group, &groupBytes);
    UI::CanvasGroup* groupBack = Create<UI::CanvasGroup>();
    ReadObjectFromVector(groupBack, groupBytes);
    EXPECT_EQ(0.25f, groupBack->GetAlpha());
    EXPECT_FALSE(groupBack->GetBlocksRaycasts());
    // Never changed on the original, so the default has come through the round trip.
    EXPECT_TRUE(groupBack->GetInteractable());

    // A record cut short: the reader's error and the defaults.
    LogCapture log;
    UI::Canvas* cut = Create<UI::Canvas>();
    // Ten bytes less ends the record right after the plane distance. Mode 1 and distance 42 are
    // still whole in it, yet the canvas shows its defaults: a short record is refused as a whole,
    // not applied in part.
    ReadObjectFromVector(cut, std::vector<uint8_t>(bytes.begin(), bytes.end() - 10));
    EXPECT_GE(log.Count(), 1u);
    EXPECT_EQ(UI::kRenderModeWorldSpace, cut->GetStoredRenderMode());
    EXPECT_EQ(100.0f, cut->GetPlaneDistance());
}
} // namespace

namespace
{
// Pixel snapping comes from the nearest canvas that overrides it, else from the root; an override switched
// off again hands it back to the root.
TEST_F(CanvasTest, PixelSnappingComesFromTheNearestOverridingCanvasElseTheRoot)
{
    UI::Canvas* root = Overlay("Root");
    UI::Canvas* nested = MakeCanvas("Nested", UI::kRenderModeWorldSpace, root->GetRectTransform());
    UI::Canvas* inner = MakeCanvas("Inner", UI::kRenderModeWorldSpace, nested->GetRectTransform());
    ASSERT_EQ(nested, inner->GetParentCanvas());
    root->SetPixelPerfect(true);
    // The nested canvas's own value is still false here, so the true can only come from the root.
    EXPECT_TRUE(nested->GetPixelPerfect()) << "its own value counts only with the override";
    EXPECT_TRUE(inner->GetPixelPerfect());
    // The override brings the nested canvas's own false into force, for itself and for the canvas
    // below it.
    nested->SetOverridePixelPerfect(true);
    EXPECT_FALSE(nested->GetPixelPerfect());
    EXPECT_FALSE(inner->GetPixelPerfect()) << "the nearest override wins over the root";
    // Both values are now turned round, which tells the two sources apart once more: the inner
    // canvas follows the nested one's true, not the root's false.
    nested->SetPixelPerfect(true);
    root->SetPixelPerfect(false);
    EXPECT_TRUE(inner->GetPixelPerfect());
    EXPECT_FALSE(root->GetPixelPerfect());
    // The nested canvas keeps its own true but no longer uses it, so the root's false counts for
    // both again.
    nested->SetOverridePixelPerfect(false);
    EXPECT_FALSE(nested->GetPixelPerfect());
    EXPECT_FALSE(inner->GetPixelPerfect());
    DestroyObjectHighLevel(&root->GetGameObject());
}

TEST_F(CanvasTest, NestedCanvasesOfACanvasComponentRemovedAloneBecomeRootsAndDraw)
{
    UI::Canvas* root = Overlay("Root");
    UI::Canvas* nested = MakeCanvas("Nested", UI::kRenderModeWorldSpace, root->GetRectTransform());
    UI::Canvas* inner = MakeCanvas("Inner", UI::kRenderModeWorldSpace, nested->GetRectTransform());
    UI::Canvas* second = MakeCanvas("Second", UI::kRenderModeWorldSpace, root->GetRectTransform());
    MakeQuad("Quad", nested->GetRectTransform(), Rectf(0, 0, 10, 10), MakeUIMaterial());
    UI::CanvasManager& manager = UI::GetCanvasManager();
    const auto listed = [&](UI::Canvas* canvas) {
        // Counting instead of searching also catches a canvas that is listed twice.
        return std::count(manager.GetCanvases().begin(), manager.GetCanvases().end(), canvas);
    };
    ASSERT_EQ(2u, root->GetChildCanvases().size());
    ASSERT_EQ(0, listed(nested));
    // Fetched now, because `root` must not be used once the component is destroyed.
    Velto::GameObject& rootObject = root->GetGameObject();
    // The game object stays; only its canvas goes, as a script's Destroy(canvas) does.
    DestroyObjectHighLevel(root);
    // Both direct children take the same step: no parent, listed exactly once, and root of
    // themselves.
    for (UI::Canvas* canvas : {nested, second})
    {
        EXPECT_EQ(nullptr, canvas->GetParentCanvas());
        EXPECT_EQ(1, listed(canvas));
        EXPECT_EQ(canvas, canvas->GetRootCanvas());
    }
    // A canvas below a nested one keeps its parent.
    EXPECT_EQ(nested, inner->GetParentCanvas());
    EXPECT_EQ(0, listed(inner));
    EXPECT_EQ(nested, inner->GetRootCanvas());
    // No other canvas draws this one any more, so it has to make its batch by its own update.
    nested->UpdateBatch();
    EXPECT_FALSE(nested->GetBatchOutputs().empty());
    DestroyObjectHighLevel(&rootObject);
    // The canvases are still below the object in the transform tree, so destroying it takes them
    // all off the list.
    EXPECT_TRUE(manager.GetCanvases().empty());
}
} // namespace

namespace
{
// Camera canvases are listed farthest first, so that a nearer one draws over a farther one; overlays lead.
TEST_F(CanvasTest, CameraCanvasesAreListedFarthestFirstAfterTheOverlays)
{
    Velto::GameObject* cameraObject = CreateGameObject("Camera", "Transform", "Camera", nullptr);
    auto* camera = static_cast<Camera*>(cameraObject->QueryComponentImplementation(kCameraClassID));
    UI::Canvas* near = MakeCanvas("Near", UI::kRenderModeScreenSpaceCamera);
    near->SetCamera(camera);
    near->SetPlaneDistance(50.0f);
    UI::Canvas* far = MakeCanvas("Far", UI::kRenderModeScreenSpaceCamera);
    far->SetCamera(camera);
    far->SetPlaneDistance(200.0f);
    UI::Canvas* overlay = Overlay("Overlay"); // adding an overlay sorts the list
    UI::CanvasManager& manager = UI::GetCanvasManager();
    EXPECT_EQ(0, manager.GetRenderOrder(overlay));
    // The nearer canvas was made first, so the order of adding alone would have put it ahead.
    EXPECT_LT(manager.GetRenderOrder(far), manager.GetRenderOrder(near));
    DestroyObjectHighLevel(cameraObject);
}
} // namespace

namespace
{
// Nested canvases of a camera or world canvas draw by sorting layer first: one on a layer behind the default
// goes before one in front, whatever their order among the children.
TEST_F(CanvasTest, NestedCanvasesOfAWorldCanvasDrawInTheirSortingLayersOrder)
{
    TagManager* tags = Create<TagManager>();
    SetManagerPtrInContext(kTagManager, tags);
    TagManagerStoredData data;
    // The last value of each entry is the ID given to SetSortingLayerID below; the entries stand
    // from back to front, with the default layer in the middle.
    data.sortingLayers = {{"Back", 5, 11}, {"Default", 0, 0}, {"Front", 7, 12}};
    tags->ApplyStoredData(data);
    UI::Canvas* root = MakeCanvas("Root", UI::kRenderModeWorldSpace);
    // The front canvas is made first, so the expected order is the reverse of the order among the
    // children.
    UI::Canvas* front = MakeCanvas("Front", UI::kRenderModeWorldSpace, root->GetRectTransform());
    UI::Canvas* back = MakeCanvas("Back", UI::kRenderModeWorldSpace, root->GetRectTransform());
    front->SetSortingLayerID(12);
    back->SetSortingLayerID(11);
    MakeQuad("FrontQuad", front->GetRectTransform(), Rectf(0, 0, 10, 10), MakeUIMaterial());
    MakeQuad("BackQuad", back->GetRectTransform(), Rectf(0, 0, 10, 10), MakeUIMaterial());
    // The child list is sorted by this update; it is read only afterwards.
    root->UpdateBatch();
    ASSERT_EQ(2u, root->GetChildCanvases().size());
    EXPECT_EQ(back, root->GetChildCanvases()[0]);
    EXPECT_EQ(front, root->GetChildCanvases()[1]);
    // The canvases go while the layers they refer to still exist. The manager then leaves the
    // context before it is destroyed, so that the context never points at a dead object.
    DestroyObjectHighLevel(&root->GetGameObject());
    SetManagerPtrInContext(kTagManager, nullptr);
    DestroySingleObject(tags);
}
} // namespace

namespace
{
// A nested canvas that overrides sorting draws and takes events as a root of its own: the depths of its
// graphics, and of those of the canvases nested in it, count from it, not from the canvas above it.
TEST_F(CanvasTest, ACanvasThatOverridesSortingNumbersItsDepthsFromItself)
{
    UI::Canvas* root = Overlay("Root");
    // If depths were counted from the root, these two quads would take 0 and 1 and push the
    // graphics below them further up.
    MakeQuad("RootQuad", root->GetRectTransform(), Rectf(0, 0, 10, 10), MakeUIMaterial());
    MakeQuad("RootQuad2", root->GetRectTransform(), Rectf(0, 0, 10, 10), MakeUIMaterial());
    UI::Canvas* sorted = MakeCanvas("Sorted", UI::kRenderModeWorldSpace, root->GetRectTransform());
    sorted->SetOverrideSorting(true);
    UI::CanvasRenderer* own = MakeQuad("Own", sorted->GetRectTransform(), Rectf(0, 0, 10, 10), MakeUIMaterial());
    UI::Canvas* inner = MakeCanvas("Inner", UI::kRenderModeWorldSpace, sorted->GetRectTransform());
    UI::CanvasRenderer* nested = MakeQuad("Nested", inner->GetRectTransform(), Rectf(0, 0, 10, 10), MakeUIMaterial());
    ASSERT_EQ(sorted, inner->GetParentCanvas());
    // The overriding canvas is no longer a child of the root, so each canvas gets its own update
    // here before the depths are read.
    for (UI::Canvas* canvas : {root, sorted, inner})
        canvas->UpdateBatch();
    // The overriding canvas's own quad is number 0, and the canvas nested in it carries on with 1
    // instead of starting again.
    EXPECT_EQ(0, own->GetAbsoluteDepth());
    EXPECT_EQ(1, nested->GetAbsoluteDepth());
    DestroyObjectHighLevel(&root->GetGameObject());
}
} // namespace
