// The canvas fixture: screen, canvases, quads and the canvas material.
#include "Tests/Runtime/UI/CanvasFixture.h"

#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/Material.h"

// Puts a screen, canvases and quad elements on top of the rect-transform fixture. SetUp runs the
// base set-up, makes sure a screen manager exists and overwrites the global view info with 640 x
// 960; TearDown puts the saved values back. MakeCanvas and MakeQuad hang their components on
// objects from MakeRect and awaken them, and InstructionOf reads what a canvas update stored for
// such a quad.
void CanvasFixture::SetUp()
{
    RectTransformFixture::SetUp();
    // Asked before InitScreenManager, because afterwards the pointer no longer tells whether this
    // fixture or someone earlier made the manager.
    m_MadeScreenManager = GetScreenManagerPtr() == nullptr;
    InitScreenManager();
    m_SavedViewInfo = g_ViewInfo;
    g_ViewInfo.screenWidth = 640;
    g_ViewInfo.screenHeight = 960;
}

void CanvasFixture::TearDown()
{
    RectTransformFixture::TearDown();
    g_ViewInfo = m_SavedViewInfo;
    // A manager that was there before SetUp stays for its owner.
    if (m_MadeScreenManager)
        ReleaseScreenManager();
}

UI::Canvas* CanvasFixture::MakeCanvas(const char* name, int renderMode, Transform* parent, int sortingOrder)
{
    UI::RectTransform* rect = MakeRect(name, parent);
    UI::Canvas* canvas = AddComponent<UI::Canvas>(&rect->GetGameObject());
    canvas->SetRenderMode(renderMode);
    canvas->SetSortingOrder(sortingOrder);
    // Awakened last, so the canvas already has its mode and order when it wakes.
    canvas->AwakeFromLoad(kDefaultAwakeFromLoad);
    return canvas;
}

std::vector<UI::UIVertex> CanvasFixture::QuadVertices(const Rectf& r, const ColorRGBA32& colour)
{
    std::vector<UI::UIVertex> vertices(4, UI::DefaultUIVertex());
    // Once round the rectangle: Rectf(0, 0, 10, 10) gives (0, 0), (0, 10), (10, 10), (10, 0). The
    // uvs below follow the same order, index by index.
    const Vector3f corners[4] = {Vector3f(r.x, r.y, 0), Vector3f(r.x, r.y + r.height, 0),
                                 Vector3f(r.x + r.width, r.y + r.height, 0), Vector3f(r.x + r.width, r.y, 0)};
    const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
    for (int i = 0; i < 4; ++i)
    {
        vertices[size_t(i)].position = corners[i];
        vertices[size_t(i)].color = colour;
        vertices[size_t(i)].uv0 = uvs[i];
    }
    return vertices;
}

UI::CanvasRenderer* CanvasFixture::MakeQuad(const char* name, Transform* parent, const Rectf& rect,
                                            Velto::Material* material, const ColorRGBA32& colour)
{
    UI::RectTransform* transform = MakeRect(name, parent);
    UI::CanvasRenderer* renderer = AddComponent<UI::CanvasRenderer>(&transform->GetGameObject());
    renderer->AwakeFromLoad(kDefaultAwakeFromLoad);
    const std::vector<UI::UIVertex> vertices = QuadVertices(rect, colour);
    renderer->SetVertices(vertices.data(), int(vertices.size()));
    renderer->SetMaterial(material, nullptr);
    return renderer;
}

Velto::Material* CanvasFixture::MakeUIMaterial()
{
    return Velto::Material::CreateMaterial(builtinshaders::GetUIDefaultShaderText().c_str(), 0);
}

const UI::UIInstruction& CanvasFixture::InstructionOf(const UI::CanvasRenderer& renderer)
{
    // Call this only for a renderer its canvas has already placed: the handle's data is followed
    // without a check. The reference points into the canvas's own array, so don't keep it across a
    // later update.
    const UI::CanvasHandle& handle = renderer.GetPrimaryHandle();
    return handle.data->instructions[size_t(handle.instructionIndex)];
}
