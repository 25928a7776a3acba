// The UI graphics fixture and its recording components.
#include "Tests/ScriptApi/UI/UIGraphicFixture.h"

#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/TouchTable.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransform.h"

namespace uitest
{
// Holds the vertices of the latest call from any recorder, not of one instance. A test with
// several recorders sees the last one that ran.
std::vector<api::UIVertex>& VertexRecorder::Last()
{
    static std::vector<api::UIVertex> s_Last;
    return s_Last;
}
// Counted apart from the vertices because a call with an empty list leaves Last empty too and
// could not be told from no call.
int& VertexRecorder::Calls()
{
    static int s_Calls = 0;
    return s_Calls;
}
void VertexRecorder::ModifyVertices(zx::Ref<api::ui::VertexList> verts)
{
    ++Calls();
    // Cleared and then copied one by one, so the record replaces the previous one and the list
    // passed in stays unchanged.
    Last().clear();
    for (int32_t i = 0; i < verts->Count(); ++i)
        Last().push_back((*verts)[i]);
}

int& CountedRawImage::Fills()
{
    static int s_Fills = 0;
    return s_Fills;
}
void CountedRawImage::OnFillVBO(zx::Ref<api::ui::VertexList> vbo)
{
    // Counts and then lets the base do the real fill, so the graphic still produces the vertices
    // of a RawImage.
    ++Fills();
    RawImage::OnFillVBO(vbo);
}

namespace
{
// Adds to the same list as the event recorders, in the same form, for example "A:CalcH". Taking a
// plain component lets unrelated script classes share it.
void NoteLayout(api::Component* component, const char* what)
{
    Calls().push_back(zx::ToUtf8(component->get_gameObject()->get_name()) + ":" + what);
}
} // namespace

// Script fields are set up here after the base constructor. Both widths start at -1, which cannot
// be mistaken for a width of zero that a test sets on purpose.
void TestLayoutElement::Ctor()
{
    api::DuruZizezodov::Ctor();
    minWidth = -1;
    preferredWidth = -1;
}
int32_t TestLayoutElement::get_layoutPriority()
{
    // Reading the priority can disable another component once, which lets a test change the layout
    // elements in the middle of a query. The field is cleared before the target is disabled, so a
    // second query caused by that does not repeat it. The element's own priority is returned
    // either way.
    if (zx::Ref<api::Behaviour> target = disableOnPriority)
    {
        disableOnPriority = nullptr;
        target->set_enabled(false);
    }
    return priority;
}
// The two calculation calls are noted and compute nothing, since the widths are plain fields set
// by the test.
void TestLayoutElement::CalculateLayoutInputHorizontal() { NoteLayout(this, "CalcH"); }
void TestLayoutElement::CalculateLayoutInputVertical() { NoteLayout(this, "CalcV"); }
void TestLayoutElement::Describe(zx::ClassBuilder<TestLayoutElement>& b)
{
    b.Implements<api::ui::ILayoutElement>();
    b.Field("minWidth", &TestLayoutElement::minWidth).Public();
    b.Field("preferredWidth", &TestLayoutElement::preferredWidth).Public();
    b.Field("priority", &TestLayoutElement::priority).Public();
    b.Field("disableOnPriority", &TestLayoutElement::disableOnPriority).Public();
}
// The suffix separates the two kinds of controller when both sit on one object: "A:SetH(group)"
// against "A:SetH(self)".
void TestLayoutGroup::SetLayoutHorizontal() { NoteLayout(this, "SetH(group)"); }
void TestLayoutGroup::SetLayoutVertical() { NoteLayout(this, "SetV(group)"); }
void TestSelfController::SetLayoutHorizontal() { NoteLayout(this, "SetH(self)"); }
void TestSelfController::SetLayoutVertical() { NoteLayout(this, "SetV(self)"); }

void RegisterUIGraphicTestScripts()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    const char* image = zx::kGameImageName;
    zx::RegisterClass<PlainGraphic, api::ui::Graphic>(image, "UITest", "PlainGraphic");
    zx::RegisterClass<VertexRecorder, api::DuruZizezodov>(image, "UITest", "VertexRecorder");
    zx::RegisterClass<CountedRawImage, api::ui::RawImage>(image, "UITest", "CountedRawImage");
    zx::RegisterClass<TestLayoutElement, api::DuruZizezodov>(image, "UITest", "TestLayoutElement");
    // Names TestLayoutElement as its script base, so it stands after the registration of that
    // class.
    zx::RegisterClass<TestLayoutGroup, TestLayoutElement>(image, "UITest", "TestLayoutGroup");
    zx::RegisterClass<TestSelfController, api::DuruZizezodov>(image, "UITest", "TestSelfController");
}
} // namespace uitest

void UIGraphicFixture::SetUp()
{
    UIFixture::SetUp();
    uitest::RegisterUIGraphicTestScripts();
    // These records are static and would otherwise carry the previous test's vertices and counts
    // into this one.
    uitest::VertexRecorder::Last().clear();
    uitest::VertexRecorder::Calls() = 0;
    uitest::CountedRawImage::Fills() = 0;
    // Drops the listeners of earlier tests, which would otherwise be called when this test renders
    // its canvases.
    api::Canvas::willRenderCanvases = nullptr;
    // Must be asked before InitScreenManager, after which the answer is lost. TearDown uses it to
    // release the manager only if this fixture brought it into being.
    m_MadeScreenManager = GetScreenManagerPtr() == nullptr;
    InitScreenManager();
    // The whole view info is saved before two of its fields are overwritten, so TearDown can put
    // it back in one assignment.
    m_SavedViewInfo = g_ViewInfo;
    g_ViewInfo.screenWidth = kScreenWidth;
    g_ViewInfo.screenHeight = kScreenHeight;
    // The screen size is set in three places, the view info, this override and the render
    // manager's window, and they must agree.
    iphone::SetScreenSizeOverride(kScreenWidth, kScreenHeight);
    GetRenderManager().SetWindowRect(Rectf(0.0f, 0.0f, float(kScreenWidth), float(kScreenHeight)));
}

void UIGraphicFixture::TearDown()
{
    // The scene is torn down first, while the test's screen size still holds. The saved view info
    // returns after that.
    UIFixture::TearDown();
    api::Canvas::willRenderCanvases = nullptr;
    g_ViewInfo = m_SavedViewInfo;
    if (m_MadeScreenManager)
        ReleaseScreenManager();
}

zx::Ref<api::RectTransform> UIGraphicFixture::NewRect(const char* name, zx::Ref<api::GameObject> parent, api::Vector2 size)
{
    zx::Ref<api::GameObject> go = zx::New<api::GameObject>(zx::Str(name));
    // The rect transform is added before the parent is set, so the parenting is done on the rect
    // itself.
    zx::Ref<api::RectTransform> rect = go->AddComponent<api::RectTransform>();
    // Passing false keeps the local values instead of the world position, so the rect is placed
    // relative to its parent. The size is set last.
    if (parent)
        rect->SetParent(parent->get_transform(), false);
    rect->set_sizeDelta(size);
    return rect;
}

zx::Ref<api::Canvas> UIGraphicFixture::NewCanvas(const char* name, int mode, int sortingOrder)
{
    zx::Ref<api::RectTransform> rect = NewRect(name);
    zx::Ref<api::Canvas> canvas = rect->get_gameObject()->AddComponent<api::Canvas>();
    // Mode and sorting order are set on the native canvas, found through the instance ID of the
    // script object.
    auto* native = static_cast<UI::Canvas*>(::Object::IDToPointerNoThreadCheck(canvas->GetInstanceID()));
    native->SetRenderMode(mode);
    native->SetSortingOrder(sortingOrder);
    return canvas;
}

zx::Ref<api::Material> UIGraphicFixture::NewUIMaterial(const char* name)
{
    Velto::Material* material = Velto::Material::CreateMaterial(builtinshaders::GetUIDefaultShaderText().c_str(), 0);
    material->SetName(name);
    return Handle<api::Material>(material);
}

// Differs from NewUIMaterial in the shader text alone, giving a test a material that does not use
// the UI default shader.
zx::Ref<api::Material> UIGraphicFixture::NewPlainMaterial(const char* name)
{
    Velto::Material* material = Velto::Material::CreateMaterial(builtinshaders::GetSampleColorShaderText().c_str(), 0);
    material->SetName(name);
    return Handle<api::Material>(material);
}

Velto::Material& UIGraphicFixture::NativeOf(const zx::Ref<api::Material>& material)
{
    // The material must still exist, because the pointer that is looked up is dereferenced at
    // once.
    return *static_cast<Velto::Material*>(::Object::IDToPointerNoThreadCheck(material->GetInstanceID()));
}

float UIGraphicFixture::FloatOf(const zx::Ref<api::Material>& material, const char* property)
{
    // Reads the value from the native material, so it shows what has really been stored there.
    return NativeOf(material).GetFloat(Tintforge::FastPropertyName(property));
}

// Reads the names in queue order and removes nothing, so a test can look before the rebuild runs.
// An empty queue gives an empty list.
std::vector<std::string> UIGraphicFixture::QueuedLayoutRoots()
{
    std::vector<std::string> names;
    zx::Ref<api::ui::CanvasUpdateRegistry> registry = api::ui::CanvasUpdateRegistry::get_instance();
    for (int32_t i = 0; i < registry->m_LayoutRebuildQueue->get_Count(); ++i)
        names.push_back(zx::ToUtf8(registry->m_LayoutRebuildQueue->get_Item(i)->get_transform()->get_name()));
    return names;
}
