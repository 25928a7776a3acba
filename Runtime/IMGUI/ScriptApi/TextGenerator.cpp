// The script TextGenerator: regeneration only when the string or the settings change, settings checked
// against the font, lists copied from the native generator on first use, and the internal-call stubs.
#include "Runtime/IMGUI/ScriptApi/TextGenerator.h"

#include <algorithm>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
using Obj = zx::Object*;
using Str = zx::String*;

// The text names the internal call and the type given to Get in the matching stub further down
// describes its C signature. The compiler can't compare the two, so a change to one has to be made
// in the other by hand.
ScriptCall s_Init("VeltoEngine.TextGenerator::Init()");
ScriptCall s_DisposeCpp("VeltoEngine.TextGenerator::Dispose_cpp()");
// The parameter list is flattened: the colour goes by reference, the enumerations as Int32, and
// the two vectors as four Singles just before the last Boolean. Vertical overflow comes before
// horizontal overflow, and both look the same here as Int32.
ScriptCall s_Populate("VeltoEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(VeltoEngine.TextGenerator,"
                      "System.String,VeltoEngine.Font,VeltoEngine.Color&,System.Int32,System.Single,System.Int32,"
                      "System.Boolean,System.Boolean,System.Int32,System.Int32,System.Int32,System.Int32,"
                      "System.Boolean,System.Int32,System.Single,System.Single,System.Single,System.Single,"
                      "System.Boolean)");
ScriptCall s_GetRectExtents("VeltoEngine.TextGenerator::get_rectExtents()");
ScriptCall s_GetVertexCount("VeltoEngine.TextGenerator::get_vertexCount()");
ScriptCall s_GetVerticesInternal("VeltoEngine.TextGenerator::GetVerticesInternal(System.Object)");
ScriptCall s_GetVerticesArray("VeltoEngine.TextGenerator::GetVerticesArray()");
ScriptCall s_GetCharacterCount("VeltoEngine.TextGenerator::get_characterCount()");
ScriptCall s_GetCharactersInternal("VeltoEngine.TextGenerator::GetCharactersInternal(System.Object)");
ScriptCall s_GetCharactersArray("VeltoEngine.TextGenerator::GetCharactersArray()");
ScriptCall s_GetLineCount("VeltoEngine.TextGenerator::get_lineCount()");
ScriptCall s_GetLinesInternal("VeltoEngine.TextGenerator::GetLinesInternal(System.Object)");
ScriptCall s_GetLinesArray("VeltoEngine.TextGenerator::GetLinesArray()");
ScriptCall s_GetFontSizeUsedForBestFit("VeltoEngine.TextGenerator::get_fontSizeUsedForBestFit()");

using B = uint8_t;
} // namespace

// ---- Settings -------------------------------------------------------------------------------------------

bool TextGenerationSettings::CompareColors(Color left, Color right)
{
    // Comparing after conversion to bytes ignores changes too small to show. Red values 0.500 and
    // 0.501 are 127.5 and 127.755 on a 0 to 255 scale, so they end up in the same byte and cause
    // no new generation.
    const Color32 a(left), b(right);
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool TextGenerationSettings::CompareVector2(Vector2 left, Vector2 right)
{
    // Extents and pivots often come out of layout arithmetic, where an exact comparison would
    // treat rounding noise as a change and regenerate the text.
    return Mathf::Approximately(left.x, right.x) && Mathf::Approximately(left.y, right.y);
}

bool TextGenerationSettings::Equals(const TextGenerationSettings& other) const
{
    // The chain stops at the first difference, and Populate then regenerates. A new setting that
    // should trigger regeneration needs its own term here. The fonts are compared through the
    // engine's own equality operator, not by the address of the reference.
    return CompareColors(color, other.color) && fontSize == other.fontSize &&
           resizeTextMinSize == other.resizeTextMinSize && resizeTextMaxSize == other.resizeTextMaxSize &&
           Mathf::Approximately(lineSpacing, other.lineSpacing) && fontStyle == other.fontStyle &&
           richText == other.richText && textAnchor == other.textAnchor &&
           resizeTextForBestFit == other.resizeTextForBestFit && updateBounds == other.updateBounds &&
           horizontalOverflow == other.horizontalOverflow && verticalOverflow == other.verticalOverflow &&
           CompareVector2(generationExtents, other.generationExtents) && CompareVector2(pivot, other.pivot) &&
           Object::op_Equality(zx::Ref<Object>(font.Get()), zx::Ref<Object>(other.font.Get()));
}

// ---- Generator ------------------------------------------------------------------------------------------

void TextGenerator::Ctor(int32_t initialCapacity)
{
    // Starting capacities: four vertices for each character, with room for one character more than
    // asked. A capacity of 50 gives 204 vertices and 51 characters. The extra four vertices match
    // the four that get_characterCountVisible subtracts.
    m_Verts = zx::New<zx::List<UIVertex>>((initialCapacity + 1) * 4);
    m_Characters = zx::New<zx::List<UICharInfo>>(initialCapacity + 1);
    m_Lines = zx::New<zx::List<UILineInfo>>(20);
    // Runs during construction, so that the native side is set up before Populate or a getter
    // calls into it.
    Init();
}

bool TextGenerator::Populate(zx::Ref<zx::String> str, TextGenerationSettings settings)
{
    // m_HasGenerated is tested first, so a new or invalidated generator skips the comparison and
    // generates. On a match the stored result is returned even if it was false: a failed
    // generation isn't tried again until the string or the settings change or Invalidate is
    // called.
    if (m_HasGenerated && zx::String::Equals(str, m_LastString) && settings.Equals(m_LastSettings))
        return m_LastValid;
    return PopulateAlways(str, settings);
}

bool TextGenerator::PopulateAlways(zx::Ref<zx::String> str, TextGenerationSettings settings)
{
    // The string and settings are recorded as the key that the next Populate compares against,
    // whether or not the generation below succeeds.
    m_LastString = str;
    m_HasGenerated = true;
    // The lists still hold the previous text at this point. Clearing the flags makes each getter
    // refill its list on the next read, and the list objects stay the same, so a reference handed
    // out earlier will show the new content after that refill.
    m_CachedVerts = false;
    m_CachedCharacters = false;
    m_CachedLines = false;
    // The settings are stored as the caller gave them, before validation. With a font that isn't
    // dynamic and a size of 20, validation yields 0; if that 0 were stored, the same call would
    // compare 20 with 0 each time, regenerate and log the warning again.
    m_LastSettings = settings;
    // The corrected copy is used for the native call alone; m_LastSettings keeps the uncorrected
    // values.
    const TextGenerationSettings s = ValidatedSettings(settings);
    m_LastValid = Populate_Internal(str, s.font, s.color, s.fontSize, s.lineSpacing, s.fontStyle, s.richText,
                                    s.resizeTextForBestFit, s.resizeTextMinSize, s.resizeTextMaxSize,
                                    s.verticalOverflow, s.horizontalOverflow, s.updateBounds, s.textAnchor,
                                    s.generationExtents, s.pivot, s.generateOutOfBounds);
    return m_LastValid;
}

TextGenerationSettings TextGenerator::ValidatedSettings(TextGenerationSettings settings)
{
    // The first test guards the call on a null font. A missing font therefore takes the same path
    // as a font that isn't dynamic, and its overrides are removed below. The parameter is a copy,
    // so the caller's settings don't change.
    if (settings.font && settings.font->get_dynamic())
        return settings;
    // Size 0 with the Normal style means that nothing is overridden, and passes without a warning.
    // Either one alone is enough to reset both: size 0 with a bold style logs once and comes out
    // as 0 and Normal.
    if (settings.fontSize != 0 || settings.fontStyle != FontStyle::Normal)
    {
        Debug::LogWarning(zx::String::FromUtf8("Font size and style overrides are only supported for dynamic fonts."));
        settings.fontSize = 0;
        settings.fontStyle = FontStyle::Normal;
    }
    // Checked separately from size and style, so one call can log both warnings. The minimum and
    // maximum sizes stay as they were, since turning the flag off is enough.
    if (settings.resizeTextForBestFit)
    {
        Debug::LogWarning(zx::String::FromUtf8("BestFit is only suppoerted for dynamic fonts."));
        settings.resizeTextForBestFit = false;
    }
    return settings;
}

float TextGenerator::GetPreferredWidth(zx::Ref<zx::String> str, TextGenerationSettings settings)
{
    // With overflow in both directions neither wrapping nor truncation limits the text, so the
    // result is the width of the lines as written. The changes are made to the by-value copy.
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    // The answer is read from the rectangle extents, so the bounds have to be requested whatever
    // the caller had set.
    settings.updateBounds = true;
    // Measuring goes through the ordinary Populate and so replaces the stored string, settings and
    // lists. A later get_verts returns the vertices of this measurement until the text is
    // populated again with the drawing settings. Measuring the same text twice in a row reuses the
    // first result.
    Populate(str, settings);
    return get_rectExtents().get_width();
}

float TextGenerator::GetPreferredHeight(zx::Ref<zx::String> str, TextGenerationSettings settings)
{
    // Horizontal overflow is left to the caller, unlike in GetPreferredWidth: with Wrap, a narrow
    // generationExtents breaks the text into more lines and the height grows. Only the vertical
    // limit is lifted, so that truncation can't cut the measured height.
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.updateBounds = true;
    // As with the width, this overwrites the last generation. Asking for width and then height
    // with Wrap settings generates twice, because the two calls differ in horizontal overflow.
    Populate(str, settings);
    return get_rectExtents().get_height();
}

zx::Ref<zx::List<UIVertex>> TextGenerator::get_verts()
{
    // The copy from the native side is made on the first read after a generation, and later reads
    // return the same list. Invalidate doesn't clear this flag, so the old vertices stay readable
    // until the next Populate.
    if (!m_CachedVerts)
    {
        GetVerticesInternal(m_Verts);
        m_CachedVerts = true;
    }
    // This is the generator's own list and not a copy: a caller that edits it changes what the
    // next reader gets. GetVertices fills a list that the caller supplies.
    return m_Verts;
}

zx::Ref<zx::List<UICharInfo>> TextGenerator::get_characters()
{
    // Each list has its own flag, so reading the characters doesn't cause the larger vertex list
    // to be copied as well.
    if (!m_CachedCharacters)
    {
        GetCharactersInternal(m_Characters);
        m_CachedCharacters = true;
    }
    return m_Characters;
}

zx::Ref<zx::List<UILineInfo>> TextGenerator::get_lines()
{
    // Same scheme as the vertices: filled in place on the first read, then reused until
    // PopulateAlways clears the flag.
    if (!m_CachedLines)
    {
        GetLinesInternal(m_Lines);
        m_CachedLines = true;
    }
    return m_Lines;
}

int32_t TextGenerator::get_characterCountVisible()
{
    // Also covers a generator that has no string yet, where the GetLength call below would have no
    // object to work on.
    if (zx::String::IsNullOrEmpty(m_LastString))
        return 0;
    // Four vertices make one character and four extra ones are taken off first. For "abc" with 16
    // vertices this gives (16 - 4) / 4 = 3; if only 8 vertices were produced it gives 1. With 0
    // vertices the division yields -1, which the inner max raises to 0, and the outer min keeps
    // the count within the string's length.
    return std::min(m_LastString->GetLength(), std::max(0, (get_vertexCount() - 4) / 4));
}

// ---- Internal-call stubs --------------------------------------------------------------------------------

void TextGenerator::Init() { s_Init.Get<void (*)(Obj)>()(this); }
// Reached from both Dispose and Finalize, so it can run twice for one object.
void TextGenerator::Dispose_cpp() { s_DisposeCpp.Get<void (*)(Obj)>()(this); }

// Takes typed arguments and turns them into the flat list of the internal call. The distinct
// enumeration types let the compiler catch a swap of the two overflow modes, which would go
// unnoticed once they are integers.
bool TextGenerator::Populate_Internal(zx::Ref<zx::String> str, zx::Ref<Font> font, Color color, int32_t fontSize,
                                      float lineSpacing, FontStyle style, bool richText, bool resizeTextForBestFit,
                                      int32_t resizeTextMinSize, int32_t resizeTextMaxSize,
                                      VerticalWrapMode verticalOverflow, HorizontalWrapMode horizontalOverflow,
                                      bool updateBounds, TextAnchor anchor, Vector2 extents, Vector2 pivot,
                                      bool generateOutOfBounds)
{
    using Fn = B (*)(Obj, Str, Obj, const Color&, int32_t, float, int32_t, B, B, int32_t, int32_t, int32_t, int32_t, B,
                     int32_t, float, float, float, float, B);
    // The order has to follow the signature text of s_Populate exactly. Booleans travel as single
    // bytes, and the returned byte is compared with 0 so that any nonzero value counts as true.
    return s_Populate.Get<Fn>()(this, str.Get(), font.Get(), color, fontSize, lineSpacing, int32_t(style), B(richText),
                                B(resizeTextForBestFit), resizeTextMinSize, resizeTextMaxSize,
                                int32_t(verticalOverflow), int32_t(horizontalOverflow), B(updateBounds),
                                int32_t(anchor), extents.x, extents.y, pivot.x, pivot.y, B(generateOutOfBounds)) != 0;
}

// The rectangle comes back by value, so both sides must agree on its layout. It describes the
// latest generation, which is why the preferred-size methods read it straight after Populate.
Rect TextGenerator::get_rectExtents() { return s_GetRectExtents.Get<Rect (*)(Obj)>()(this); }
// Counts vertices and not characters, and includes the four extra ones that
// get_characterCountVisible removes.
int32_t TextGenerator::get_vertexCount() { return s_GetVertexCount.Get<int32_t (*)(Obj)>()(this); }
// Fills the list it is given, either m_Verts or a caller's own list. The internal call takes it as
// a plain System.Object, so its signature doesn't check the element type; the typed parameter here
// does.
void TextGenerator::GetVerticesInternal(zx::Ref<zx::List<UIVertex>> vertices)
{
    s_GetVerticesInternal.Get<void (*)(Obj, Obj)>()(this, vertices.Get());
}
// Goes straight to the native side, without reading m_Verts or setting its flag. The untyped
// pointer that comes back is wrapped as a typed array reference.
zx::Ref<zx::Array<UIVertex>> TextGenerator::GetVerticesArray()
{
    return RefFrom<zx::Array<UIVertex>>(s_GetVerticesArray.Get<Obj (*)(Obj)>()(this));
}
int32_t TextGenerator::get_characterCount() { return s_GetCharacterCount.Get<int32_t (*)(Obj)>()(this); }
// The character counterpart of GetVerticesInternal; the flag is set by get_characters and not
// here, so filling a caller's list leaves the cached one alone.
void TextGenerator::GetCharactersInternal(zx::Ref<zx::List<UICharInfo>> characters)
{
    s_GetCharactersInternal.Get<void (*)(Obj, Obj)>()(this, characters.Get());
}
zx::Ref<zx::Array<UICharInfo>> TextGenerator::GetCharactersArray()
{
    return RefFrom<zx::Array<UICharInfo>>(s_GetCharactersArray.Get<Obj (*)(Obj)>()(this));
}
// Asked of the native side on each call, so it needs no cached flag and doesn't cause the line
// list to be filled.
int32_t TextGenerator::get_lineCount() { return s_GetLineCount.Get<int32_t (*)(Obj)>()(this); }
void TextGenerator::GetLinesInternal(zx::Ref<zx::List<UILineInfo>> lines)
{
    s_GetLinesInternal.Get<void (*)(Obj, Obj)>()(this, lines.Get());
}
// Independent of m_Lines and its flag, like the other two array getters.
zx::Ref<zx::Array<UILineInfo>> TextGenerator::GetLinesArray()
{
    return RefFrom<zx::Array<UILineInfo>>(s_GetLinesArray.Get<Obj (*)(Obj)>()(this));
}
int32_t TextGenerator::get_fontSizeUsedForBestFit()
{
    return s_GetFontSizeUsedForBestFit.Get<int32_t (*)(Obj)>()(this);
}

// ---- Registration ---------------------------------------------------------------------------------------

void TextGenerator::Describe(zx::ClassBuilder<TextGenerator>& b)
{
    using T = TextGenerator;
    // The script name is a separate string from the member pointer, so renaming a C++ member
    // leaves the script name as it was.
    b.Field("m_Ptr", &T::m_Ptr);
    b.Field("m_LastString", &T::m_LastString);
    b.Field("m_LastSettings", &T::m_LastSettings);
    b.Field("m_HasGenerated", &T::m_HasGenerated);
    b.Field("m_LastValid", &T::m_LastValid);
    b.Field("m_Verts", &T::m_Verts);
    b.Field("m_Characters", &T::m_Characters);
    b.Field("m_Lines", &T::m_Lines);
    b.Field("m_CachedVerts", &T::m_CachedVerts);
    b.Field("m_CachedCharacters", &T::m_CachedCharacters);
    b.Field("m_CachedLines", &T::m_CachedLines);
    // Both constructors share the name ".ctor" and differ by parameters. The cast picks the
    // overload, since &T::Ctor alone would be ambiguous.
    b.Method<static_cast<void (T::*)()>(&T::Ctor)>(".ctor");
    b.Method<static_cast<void (T::*)(int32_t)>(&T::Ctor)>(".ctor");
    b.Method<&T::Dispose>("Dispose");
    b.Method<&T::Invalidate>("Invalidate");
    b.Method<&T::Populate>("Populate");
    // Private for scripts because it skips the comparison with the last input; Populate is the
    // entry that makes it.
    b.Method<&T::PopulateAlways>("PopulateAlways").Private();
    b.Method<&T::ValidatedSettings>("ValidatedSettings").Private();
    b.Method<&T::GetPreferredWidth>("GetPreferredWidth");
    b.Method<&T::GetPreferredHeight>("GetPreferredHeight");
    b.Method<&T::get_verts>("get_verts");
    b.Method<&T::get_characters>("get_characters");
    b.Method<&T::get_lines>("get_lines");
    b.Method<&T::GetVertices>("GetVertices");
    b.Method<&T::GetCharacters>("GetCharacters");
    b.Method<&T::GetLines>("GetLines");
    b.Method<&T::get_characterCountVisible>("get_characterCountVisible");
    b.Method<&T::Init>("Init").Private().Attribute<WrapperlessIcall>();
    b.Method<&T::Dispose_cpp>("Dispose_cpp").Private().Attribute<WrapperlessIcall>();
    // Not marked as an internal call, unlike its neighbours: the call it makes has another name
    // and a flattened parameter list, so this method is an ordinary wrapper around it.
    b.Method<&T::Populate_Internal>("Populate_Internal").Private();
    b.Method<&T::get_rectExtents>("get_rectExtents").Attribute<WrapperlessIcall>();
    b.Method<&T::get_vertexCount>("get_vertexCount").Attribute<WrapperlessIcall>();
    b.Method<&T::GetVerticesInternal>("GetVerticesInternal").Private().Attribute<WrapperlessIcall>();
    b.Method<&T::GetVerticesArray>("GetVerticesArray").Attribute<WrapperlessIcall>();
    b.Method<&T::get_characterCount>("get_characterCount").Attribute<WrapperlessIcall>();
    b.Method<&T::GetCharactersInternal>("GetCharactersInternal").Private().Attribute<WrapperlessIcall>();
    b.Method<&T::GetCharactersArray>("GetCharactersArray").Attribute<WrapperlessIcall>();
    b.Method<&T::get_lineCount>("get_lineCount").Attribute<WrapperlessIcall>();
    b.Method<&T::GetLinesInternal>("GetLinesInternal").Private().Attribute<WrapperlessIcall>();
    b.Method<&T::GetLinesArray>("GetLinesArray").Attribute<WrapperlessIcall>();
    b.Method<&T::get_fontSizeUsedForBestFit>("get_fontSizeUsedForBestFit").Attribute<WrapperlessIcall>();
    // Releases the native side for generators whose owner didn't call Dispose.
    b.Finalizer<&T::Finalize>();
}

Color32 UIVertex::s_DefaultColor;
Vector4 UIVertex::s_DefaultTangent;
UIVertex UIVertex::simpleVert;

void UIVertex::InitializeClass()
{
    // The two defaults must be set before simpleVert, which copies them below.
    s_DefaultColor = Color32(255, 255, 255, 255);
    s_DefaultTangent = Vector4(1.0f, 0.0f, 0.0f, -1.0f);
    // Clears the whole vertex first, so position and both texture coordinates are zero without
    // being set one by one.
    simpleVert = UIVertex{};
    simpleVert.normal = Vector3(0.0f, 0.0f, -1.0f);
    simpleVert.tangent = s_DefaultTangent;
    simpleVert.color = s_DefaultColor;
}

void RegisterScriptClasses_TextGenerator()
{
    const char* image = zx::kEngineImageName;
    // Names and numbers repeat the C++ enumeration by hand, so both must be changed together. The
    // order is row by row, three to a row: 5 is row 1, column 2, MiddleRight.
    zx::RegisterEnum<TextAnchor>(image, kEngineNamespace, "TextAnchor",
                                 {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
                                  {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7},
                                  {"LowerRight", 8}});
    // Wrap here and Truncate below are both 0, so settings that are left zeroed wrap and truncate.
    zx::RegisterEnum<HorizontalWrapMode>(image, kEngineNamespace, "HorizontalWrapMode", {{"Wrap", 0}, {"Overflow", 1}});
    zx::RegisterEnum<VerticalWrapMode>(image, kEngineNamespace, "VerticalWrapMode", {{"Truncate", 0}, {"Overflow", 1}});
    zx::RegisterValueType<UIVertex>(image, kEngineNamespace, "UIVertex", [](zx::ClassBuilder<UIVertex>& b) {
        b.Field("position", &UIVertex::position);
        b.Field("normal", &UIVertex::normal);
        b.Field("color", &UIVertex::color);
        b.Field("uv0", &UIVertex::uv0);
        b.Field("uv1", &UIVertex::uv1);
        b.Field("tangent", &UIVertex::tangent);
        b.Static("s_DefaultColor", &UIVertex::s_DefaultColor).Private();
        b.Static("s_DefaultTangent", &UIVertex::s_DefaultTangent).Private();
        b.Static("simpleVert", &UIVertex::simpleVert).Public();
    });
    // The registration above gives the statics their script names; this call gives them their
    // values. Read earlier, simpleVert would not yet be the white default vertex.
    UIVertex::InitializeClass();
    zx::RegisterValueType<UICharInfo>(image, kEngineNamespace, "UICharInfo", [](zx::ClassBuilder<UICharInfo>& b) {
        b.Field("cursorPos", &UICharInfo::cursorPos);
        b.Field("charWidth", &UICharInfo::charWidth);
    });
    zx::RegisterValueType<UILineInfo>(image, kEngineNamespace, "UILineInfo", [](zx::ClassBuilder<UILineInfo>& b) {
        b.Field("startCharIdx", &UILineInfo::startCharIdx);
        b.Field("height", &UILineInfo::height);
    });
    // The fields are listed in the order of their declaration in the struct, which makes it easy
    // to see that a new field was added in both places.
    zx::RegisterValueType<TextGenerationSettings>(
        image, kEngineNamespace, "TextGenerationSettings", [](zx::ClassBuilder<TextGenerationSettings>& b) {
            using G = TextGenerationSettings;
            b.Field("font", &G::font);
            b.Field("color", &G::color);
            b.Field("fontSize", &G::fontSize);
            b.Field("lineSpacing", &G::lineSpacing);
            b.Field("richText", &G::richText);
            b.Field("fontStyle", &G::fontStyle);
            b.Field("textAnchor", &G::textAnchor);
            b.Field("resizeTextForBestFit", &G::resizeTextForBestFit);
            b.Field("resizeTextMinSize", &G::resizeTextMinSize);
            b.Field("resizeTextMaxSize", &G::resizeTextMaxSize);
            b.Field("updateBounds", &G::updateBounds);
            b.Field("verticalOverflow", &G::verticalOverflow);
            b.Field("horizontalOverflow", &G::horizontalOverflow);
            b.Field("generationExtents", &G::generationExtents);
            b.Field("pivot", &G::pivot);
            b.Field("generateOutOfBounds", &G::generateOutOfBounds);
            b.Method<&G::Equals>("Equals");
            b.Method<&G::CompareColors>("CompareColors").Private();
            b.Method<&G::CompareVector2>("CompareVector2").Private();
        });
    // Takes no describing lambda, unlike the value types above; the members are listed in
    // TextGenerator::Describe.
    zx::RegisterClass<TextGenerator, zx::Object>(image, kEngineNamespace, "TextGenerator");
}
} // namespace api
