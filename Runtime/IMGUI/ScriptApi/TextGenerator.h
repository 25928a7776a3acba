// The script-facing text generator: `VeltoEngine.TextGenerator` with its settings value
// `TextGenerationSettings`, the records `UIVertex`, `UICharInfo` and `UILineInfo` (laid out like their
// native twins), and the enumerations `TextAnchor`, `HorizontalWrapMode` and `VerticalWrapMode`.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Collections.h"
#include "Platform/Zentrix/List.h"
#include "Platform/Zentrix/String.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "Runtime/Filters/ScriptApi/FontClasses.h"

namespace api
{
// The value encodes row and column: value / 3 is the row from the top and value % 3 the column
// from the left, so 7 is row 2, column 1, LowerCenter. The numbers are passed to the native side
// as integers, so inserting a name would shift the meaning of those after it.
enum class TextAnchor : int32_t
{
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class HorizontalWrapMode : int32_t
{
    Wrap = 0,
    Overflow = 1,
};

// Kept as a separate type from HorizontalWrapMode although both use 0 and 1, so that the compiler
// rejects one passed for the other.
enum class VerticalWrapMode : int32_t
{
    Truncate = 0,
    Overflow = 1,
};

// Copied from native memory into script lists, so the order and size of the fields are fixed by
// the native record and can't be changed on this side alone.
struct UIVertex
{
    Vector3 position;
    Vector3 normal;
    Color32 color;
    Vector2 uv0;
    Vector2 uv1;
    Vector4 tangent;

    // Set by the type's class initialiser (at registration): white, tangent (1, 0, 0, -1), and the vertex
    // at the origin facing -z with those.
    static Color32 s_DefaultColor;
    static Vector4 s_DefaultTangent;
    // A starting value to copy and then adjust. It is a shared, writable static, so a change to it
    // is seen by later readers.
    static UIVertex simpleVert;
    static void InitializeClass();
};
// Three floats twice, four colour bytes, two floats twice and four floats: 12 + 12 + 4 + 8 + 8 +
// 16 = 60, with no padding.
static_assert(sizeof(UIVertex) == 60, "UIVertex is 60 bytes");

struct UICharInfo
{
    Vector2 cursorPos;
    float charWidth;
};
// Two floats and one float, 8 + 4 bytes; a larger size would put elements of the native copy out
// of step.
static_assert(sizeof(UICharInfo) == 12, "UICharInfo is 12 bytes");

struct UILineInfo
{
    // No end is stored, so the end of a line has to be worked out from the start of the next
    // record, or from the character count for the last line.
    int32_t startCharIdx;
    int32_t height;
};
static_assert(sizeof(UILineInfo) == 8, "UILineInfo is 8 bytes");

struct TextGenerationSettings
{
    // May be null; ValidatedSettings then treats it like a font that isn't dynamic.
    zx::Ref<Font> font;
    Color color;
    // 0 means no override, the one value that passes validation without a warning when the font
    // isn't dynamic.
    int32_t fontSize;
    float lineSpacing;
    bool richText;
    FontStyle fontStyle;
    TextAnchor textAnchor;
    bool resizeTextForBestFit;
    int32_t resizeTextMinSize;
    int32_t resizeTextMaxSize;
    // The preferred-size methods force this on in their copy, because they read the rectangle
    // extents afterwards.
    bool updateBounds;
    VerticalWrapMode verticalOverflow;
    HorizontalWrapMode horizontalOverflow;
    Vector2 generationExtents;
    Vector2 pivot;
    bool generateOutOfBounds;

    // Every field but generateOutOfBounds; colours as bytes, floats approximately, fonts as engine objects.
    bool Equals(const TextGenerationSettings& other) const;
    static bool CompareColors(Color left, Color right);
    static bool CompareVector2(Vector2 left, Vector2 right);
};

// Not derived from the disposal interface: an interface base would put its table pointer where the bindings
// read the native pointer (the first field after the object header).
class TextGenerator : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<TextGenerator>& b);
    void Ctor() { Ctor(50); }
    void Ctor(int32_t initialCapacity);
    void Finalize() { Dispose_cpp(); }
    void Dispose() { Dispose_cpp(); }
    // Makes the next Populate regenerate even for equal input. The lists and their flags are left
    // alone, so until then the getters return the old content.
    void Invalidate() { m_HasGenerated = false; }

    // Settings are taken by value here and in the methods below, which lets the preferred-size
    // methods and validation change them without affecting the caller.
    bool Populate(zx::Ref<zx::String> str, TextGenerationSettings settings);
    bool PopulateAlways(zx::Ref<zx::String> str, TextGenerationSettings settings);
    TextGenerationSettings ValidatedSettings(TextGenerationSettings settings);
    float GetPreferredWidth(zx::Ref<zx::String> str, TextGenerationSettings settings);
    float GetPreferredHeight(zx::Ref<zx::String> str, TextGenerationSettings settings);

    zx::Ref<zx::List<UIVertex>> get_verts();
    zx::Ref<zx::List<UICharInfo>> get_characters();
    zx::Ref<zx::List<UILineInfo>> get_lines();
    // Copies from the native side on each call into the caller's list, whereas get_verts fills and
    // shares the generator's own.
    void GetVertices(zx::Ref<zx::List<UIVertex>> vertices) { GetVerticesInternal(vertices); }
    void GetCharacters(zx::Ref<zx::List<UICharInfo>> characters) { GetCharactersInternal(characters); }
    void GetLines(zx::Ref<zx::List<UILineInfo>> lines) { GetLinesInternal(lines); }
    int32_t get_characterCountVisible();

    // Internal calls.
    void Init();
    void Dispose_cpp();
    bool Populate_Internal(zx::Ref<zx::String> str, zx::Ref<Font> font, Color color, int32_t fontSize,
                           float lineSpacing, FontStyle style, bool richText, bool resizeTextForBestFit,
                           int32_t resizeTextMinSize, int32_t resizeTextMaxSize, VerticalWrapMode verticalOverflow,
                           HorizontalWrapMode horizontalOverflow, bool updateBounds, TextAnchor anchor,
                           Vector2 extents, Vector2 pivot, bool generateOutOfBounds);
    Rect get_rectExtents();
    int32_t get_vertexCount();
    void GetVerticesInternal(zx::Ref<zx::List<UIVertex>> vertices);
    zx::Ref<zx::Array<UIVertex>> GetVerticesArray();
    int32_t get_characterCount();
    void GetCharactersInternal(zx::Ref<zx::List<UICharInfo>> characters);
    zx::Ref<zx::Array<UICharInfo>> GetCharactersArray();
    int32_t get_lineCount();
    void GetLinesInternal(zx::Ref<zx::List<UILineInfo>> lines);
    zx::Ref<zx::Array<UILineInfo>> GetLinesArray();
    int32_t get_fontSizeUsedForBestFit();

    // Has to stay the first field, ahead of anything added later, since its position is how the
    // bindings find it.
    void* m_Ptr;
    // Together with m_LastSettings, the key for reuse; meaningful for comparison while
    // m_HasGenerated is true.
    zx::Ref<zx::String> m_LastString;
    TextGenerationSettings m_LastSettings;
    bool m_HasGenerated;
    // The result of the latest native generation, returned again when Populate finds its input
    // unchanged.
    bool m_LastValid;
    zx::Ref<zx::List<UIVertex>> m_Verts;
    zx::Ref<zx::List<UICharInfo>> m_Characters;
    zx::Ref<zx::List<UILineInfo>> m_Lines;
    // Each of the three flags says that its list matches the latest generation. PopulateAlways
    // clears them together, and each getter sets its own.
    bool m_CachedVerts;
    bool m_CachedCharacters;
    bool m_CachedLines;
};

void RegisterScriptClasses_TextGenerator();
} // namespace api
