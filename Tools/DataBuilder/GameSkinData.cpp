// The game skin's styles: light text on the tinted, dark-framed pictures, nine-sliced by their borders.
#include "Tools/DataBuilder/GameSkinData.h"

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/ScriptApi/GUISkin.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
struct SkinOffsets
{
    // The recipes below fill these by position, so the order matters: the toggle's border {14, 0,
    // 14, 0} is 14 on the left and 14 at the top, with nothing right or bottom.
    int left, right, top, bottom;
};

// One built-in style: its state pictures (normal, hover, active, focused, then the four "on" states; null for
// none), offsets and text settings.
struct SkinStyleRecipe
{
    // The index is the state, in the order of the states array in FillSkinStyle. A recipe may list
    // fewer than eight pictures, since the rest become null: {"box"} gives a picture to the normal
    // state alone.
    const char* pictures[8];
    // Four groups in a row, also filled by position. For the button that reads border {6, 6, 4,
    // 4}, margin 4 all round, padding {6, 6, 3, 3} and no overflow.
    SkinOffsets border, margin, padding, overflow;
    int alignment;     // TextAnchor
    bool wordWrap;
    int clipping;      // 0 overflow, 1 clip
    float fixedWidth, fixedHeight;
    bool stretchWidth, stretchHeight;
    // One level used for red, green and blue alike with full alpha, so 0.9 gives a light grey and
    // 1.0, the window's, pure white.
    float textGrey;
};

// TextAnchor counts row by row, three to a row, so the centre of the middle row is 1 * 3 + 1 = 4.
constexpr int kUpperLeft = 0, kUpperCenter = 1, kMiddleCenter = 4;
constexpr SkinOffsets kNoOffsets = {0, 0, 0, 0};
constexpr SkinOffsets kFour = {4, 4, 4, 4};

// Index of the window recipe in kGameSkinStyles, counted from box = 0, so it has to move along
// with the table. BuildGameSkin uses it to shift the title: with the recipe's top padding of 18
// the content offset becomes (0, -18).
constexpr int kGameSkinWindowSlot = 6;

// In the skin's slot order: box, button, toggle, label, textField, textArea, window, the sliders and their
// thumbs, the scrollbars with thumbs and buttons, scrollView.
const SkinStyleRecipe kGameSkinStyles[api::GUISkin::kBuiltinStyleCount] = {
    {{"box"}, {6, 6, 6, 6}, kFour, kFour, kNoOffsets, kUpperCenter, false, 0, 0, 0, true, false, 0.9f},
    {{"button", "button hover", "button active", nullptr, "button on", "button on hover", "button active"},
     {6, 6, 4, 4}, kFour, {6, 6, 3, 3}, kNoOffsets, kMiddleCenter, false, 1, 0, 0, true, false, 0.9f},
    {{"toggle", "toggle hover", "toggle active", nullptr, "toggle on", "toggle on hover", "toggle on active"},
     {14, 0, 14, 0}, kFour, {15, 0, 3, 0}, {-1, 0, -4, 0}, kUpperLeft, false, 1, 0, 0, true, false, 0.89f},
    {{nullptr}, kNoOffsets, kFour, {0, 0, 3, 3}, kNoOffsets, kUpperLeft, true, 0, 0, 0, true, false, 0.9f},
    {{"textfield", "textfield hover", nullptr, "textfield on", "textfield on"},
     {3, 3, 3, 3}, kFour, {3, 3, 3, 3}, kNoOffsets, kUpperLeft, false, 1, 0, 0, true, false, 0.8f},
    {{"textfield", "textfield hover", nullptr, "textfield on", "textfield on"},
     {3, 3, 3, 3}, kFour, {3, 3, 3, 3}, kNoOffsets, kUpperLeft, true, 1, 0, 0, true, false, 0.9f},
    // The title sits in the top padding; the pictures are 16 texels, so the borders stay at 8.
    {{"window", nullptr, nullptr, nullptr, "window on"},
     {8, 8, 8, 8}, kNoOffsets, {8, 8, 18, 8}, kNoOffsets, kUpperCenter, false, 0, 0, 0, true, false, 1.0f},
    {{"horizontalslider"}, {3, 3, 0, 0}, kFour, {-1, -1, 0, 0}, {0, 0, -2, -3}, kUpperLeft, false, 1, 0, 12, true,
     false, 0.9f},
    {{"slider thumb", "slidert humb hover", "slider thumb active"}, {4, 4, 0, 0}, kNoOffsets, {7, 7, 0, 0},
     {-1, -1, 0, 0}, kUpperLeft, false, 1, 0, 12, false, false, 0.9f},
    {{"verticalslider"}, {0, 0, 3, 3}, kFour, {0, 0, -1, -1}, kNoOffsets, kUpperLeft, false, 1, 12, 0, false, true, 0.9f},
    {{"slider thumb", "slidert humb hover", "slider thumb active"}, {0, 0, 4, 4}, kNoOffsets, {0, 0, 7, 7}, kNoOffsets,
     kUpperLeft, false, 1, 12, 0, false, false, 0.9f},
    {{"horizontal scrollbar"}, {9, 9, 0, 0}, {4, 4, 1, 4}, kNoOffsets, kNoOffsets, kMiddleCenter, false, 1, 0, 15, true, false,
     0.9f},
    {{"horizontal scrollbar thumb"}, {6, 6, 6, 4}, kNoOffsets, {6, 6, 0, 0}, {0, 0, -1, 1}, kMiddleCenter, false, 1, 0, 13,
     true, false, 0.9f},
    {{nullptr}, kNoOffsets, kNoOffsets, kNoOffsets, kNoOffsets, kUpperLeft, false, 0, 0, 0, false, false, 0.9f},
    {{nullptr}, kNoOffsets, kNoOffsets, kNoOffsets, kNoOffsets, kUpperLeft, false, 0, 0, 0, false, false, 0.9f},
    {{"vertical scrollbar"}, {0, 0, 9, 9}, {1, 4, 4, 4}, {0, 0, 1, 1}, kNoOffsets, kUpperLeft, false, 1, 15, 0, false, true,
     0.9f},
    {{"vertical scrollbar thumb"}, {6, 6, 6, 6}, kNoOffsets, {0, 0, 6, 6}, kNoOffsets, kUpperLeft, false, 1, 15, 0, false, true,
     0.9f},
    {{nullptr}, kNoOffsets, kNoOffsets, kNoOffsets, kNoOffsets, kUpperLeft, false, 0, 0, 0, false, false, 0.9f},
    {{nullptr}, kNoOffsets, kNoOffsets, kNoOffsets, kNoOffsets, kUpperLeft, false, 0, 0, 0, false, false, 0.9f},
    {{nullptr}, kNoOffsets, kNoOffsets, kNoOffsets, kNoOffsets, kUpperLeft, false, 0, 0, 0, true, true, 0.9f},
};

void SetSkinOffsets(RectOffset& offset, const SkinOffsets& value)
{
    offset.m_Left = value.left;
    offset.m_Right = value.right;
    offset.m_Top = value.top;
    offset.m_Bottom = value.bottom;
}

// Copies one recipe into a native style. A picture name that the map lacks is logged and leaves
// that state's background as it was, while the rest of the style is still filled, so one missing
// texture does not stop the skin.
void FillSkinStyle(::GUIStyle& style, const SkinStyleRecipe& recipe, const std::map<std::string, Texture2D*>& pictures)
{
    // Pointers to the style's members, in the same order as SkinStyleRecipe::pictures, let one
    // loop treat the eight states alike. Changing one order without the other would put pictures
    // on the wrong states.
    GUIStyleState* states[8] = {&style.m_Normal,   &style.m_Hover,   &style.m_Active,   &style.m_Focused,
                                &style.m_OnNormal, &style.m_OnHover, &style.m_OnActive, &style.m_OnFocused};
    const ColorRGBAf text(recipe.textGrey, recipe.textGrey, recipe.textGrey, 1.0f);
    for (int i = 0; i < 8; ++i)
    {
        // Set ahead of the null test, so that a state without a picture still gets the text
        // colour.
        states[i]->m_TextColor = text;
        if (recipe.pictures[i] == nullptr)
            continue;
        const auto found = pictures.find(recipe.pictures[i]);
        if (found == pictures.end())
            ErrorString(Format("The game skin's picture \"%s\" is not among the built-in textures", recipe.pictures[i]));
        else
            states[i]->m_Background = PPtr<Texture2D>(found->second);
    }
    SetSkinOffsets(style.m_Border, recipe.border);
    SetSkinOffsets(style.m_Margin, recipe.margin);
    SetSkinOffsets(style.m_Padding, recipe.padding);
    SetSkinOffsets(style.m_Overflow, recipe.overflow);
    style.m_Alignment = recipe.alignment;
    style.m_WordWrap = recipe.wordWrap;
    style.m_TextClipping = recipe.clipping;
    style.m_FixedWidth = recipe.fixedWidth;
    style.m_FixedHeight = recipe.fixedHeight;
    style.m_StretchWidth = recipe.stretchWidth;
    style.m_StretchHeight = recipe.stretchHeight;
}
} // namespace

// The steps build on one another: the script gets its class identity, the skin gets the script,
// the skin's instance is fetched, and only then can the style slots be filled. Each false return
// comes before the first slot is touched, so a failed call fills no styles.
bool BuildGameSkin(DuruZizezodov& skin, MonoScript& skinScript, const std::map<std::string, Texture2D*>& pictures)
{
    skinScript.SetClassIdentity("GUISkin", kEngineNameSpace, kEngineAssemblyName);
    if (!skinScript.GetClass())
        skinScript.RebuildFromAwake();
    // A builder without the script runtime (only the data-file tests) keeps the skin an empty placeholder.
    if (zx::GetImage(zx::kEngineImageName) == nullptr)
        return false;
    // By now the engine's image is known to be loaded, so a missing class is a real error and is
    // logged, unlike the quiet return above.
    if (!skinScript.GetClass())
    {
        ErrorString("The game skin's script class VeltoEngine.GUISkin could not be found");
        return false;
    }
    skin.SetScript(PPtr<MonoScript>(&skinScript));
    // The cast relies on the GUISkin script set just before.
    auto* instance = static_cast<api::GUISkin*>(skin.GetInstance());
    if (instance == nullptr)
    {
        ErrorString("The game skin has no GUISkin instance to fill");
        return false;
    }
    for (int i = 0; i < api::GUISkin::kBuiltinStyleCount; ++i)
    {
        // A fresh style is made for each slot, so that no two slots share one. The script object
        // is only the wrapper: the values go into the native style behind its m_Ptr.
        zx::Ref<api::GUIStyle> style = zx::New<api::GUIStyle>();
        auto* native = static_cast<::GUIStyle*>(style->m_Ptr);
        // The same index picks the slot's name, its recipe and the slot itself, so the table must
        // keep the order of the skin's slots.
        native->m_Name = api::GUISkin::SlotKey(i);
        FillSkinStyle(*native, kGameSkinStyles[i], pictures);
        // The window's title is its content: moved up by the top padding it sits in the frame's title band
        // instead of under the window's first row.
        if (i == kGameSkinWindowSlot)
            native->m_ContentOffset = Vector2f(0, -float(kGameSkinStyles[i].padding.top));
        instance->Slot(i) = style;
    }
    return true;
}
