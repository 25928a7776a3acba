// `Image` (namespace VeltoEngine.UI): the maskable graphic that draws a sprite inside its rect, stretched,
// nine-sliced by the sprite's border, tiled, or partly revealed by a horizontal, vertical or radial fill.
// It answers the layout-element queries from the sprite's size and can refuse pointers where the sprite's
// texture is more transparent than a threshold.
#pragma once

#include "Runtime/Export/ScriptApi/SerializationCallbacks.h"
#include "Runtime/Graphics/ScriptApi/Sprites.h"
#include "ScriptApi/UI/Graphic.h"
#include "ScriptApi/UI/Layout/LayoutInterfaces.h"

namespace api::ui
{
// The settings for every drawing style sit side by side in the object, whichever style m_Type
// selects, and most getters hand the fields back as they stand. OnFillVBO supplies the vertices
// and get_mainTexture the texture. ILayoutElement is inherited virtually, so a subclass that also
// reaches it virtually along another path still holds a single copy of that interface.
class Image : public MaskableGraphic,
              public api::ISerializationCallbackReceiver,
              public virtual ILayoutElement,
              public ICanvasRaycastFilter
{
public:
    enum class Type : int32_t
    {
        Simple = 0,
        Sliced = 1,
        Tiled = 2,
        Filled = 3,
    };
    enum class FillMethod : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        Radial90 = 2,
        Radial180 = 3,
        Radial360 = 4,
    };
    // m_FillOrigin is a bare integer, so the same number names a different side under each of
    // these enums: 1 is Right for OriginHorizontal, Top for OriginVertical, TopLeft for Origin90,
    // Left for Origin180 and Right for Origin360.
    enum class OriginHorizontal : int32_t { Left = 0, Right = 1 };
    enum class OriginVertical : int32_t { Bottom = 0, Top = 1 };
    enum class Origin90 : int32_t { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
    enum class Origin180 : int32_t { Bottom = 0, Left = 1, Top = 2, Right = 3 };
    enum class Origin360 : int32_t { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    static void Describe(zx::ClassBuilder<Image>& b);
    void Ctor();

    // Returns the assigned sprite even while m_OverrideSprite is set.
    zx::Ref<api::Sprite> get_sprite() { return m_Sprite; }
    void set_sprite(zx::Ref<api::Sprite> value);
    zx::Ref<api::Sprite> get_overrideSprite();
    void set_overrideSprite(zx::Ref<api::Sprite> value);
    Type get_type() { return m_Type; }
    void set_type(Type value);
    bool get_preserveAspect() { return m_PreserveAspect; }
    void set_preserveAspect(bool value);
    bool get_fillCenter() { return m_FillCenter; }
    void set_fillCenter(bool value);
    FillMethod get_fillMethod() { return m_FillMethod; }
    void set_fillMethod(FillMethod value);
    float get_fillAmount() { return m_FillAmount; }
    void set_fillAmount(float value);
    bool get_fillClockwise() { return m_FillClockwise; }
    void set_fillClockwise(bool value);
    int32_t get_fillOrigin() { return m_FillOrigin; }
    void set_fillOrigin(int32_t value);
    float get_eventAlphaThreshold() { return m_EventAlphaThreshold; }
    // Stored as given, with no clamping and no redraw request; the threshold bears on pointer
    // tests and not on the picture.
    void set_eventAlphaThreshold(float value) { m_EventAlphaThreshold = value; }
    bool get_hasBorder();
    float get_pixelsPerUnit();

    zx::Ref<api::Texture> get_mainTexture() override;
    void OnFillVBO(zx::Ref<VertexList> vbo) override;
    void SetNativeSize() override;

    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;
    // Nothing is gathered ahead of time: the size getters below answer when they are asked.
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float get_minWidth() override { return 0; }
    float get_preferredWidth() override;
    float get_flexibleWidth() override { return -1; }
    float get_minHeight() override { return 0; }
    float get_preferredHeight() override;
    float get_flexibleHeight() override { return -1; }
    int32_t get_layoutPriority() override { return 0; }
    bool IsRaycastLocationValid(api::Vector2 screenPoint, zx::Ref<api::Camera> eventCamera) override;

    zx::Ref<api::Sprite> m_Sprite;
    zx::Ref<api::Sprite> m_OverrideSprite;
    Type m_Type;
    bool m_PreserveAspect;
    bool m_FillCenter;
    FillMethod m_FillMethod;
    float m_FillAmount;
    bool m_FillClockwise;
    int32_t m_FillOrigin;
    float m_EventAlphaThreshold;

    // Scratch corners shared by every image's geometry; main thread only.
    static inline api::Vector2 s_VertScratch[4];
    // These arrays are static, so what one image leaves in them is overwritten by the next. A
    // value needed later must be copied out before other geometry is built.
    static inline api::Vector2 s_UVScratch[4];
    static inline api::Vector2 s_Xy[4];
    static inline api::Vector2 s_Uv[4];

private:
    float PreferredSize(int axis);
    api::Vector2 MapCoordinate(api::Vector2 local, api::Rect rect);
    api::Vector4 GetAdjustedBorders(api::Vector4 border, api::Rect rect);
    api::Vector4 GetDrawingDimensions(bool shouldPreserveAspect);
    void GenerateSimpleSprite(zx::Ref<VertexList> vbo, bool preserveAspect);
    void GenerateSlicedSprite(zx::Ref<VertexList> vbo);
    void GenerateTiledSprite(zx::Ref<VertexList> vbo);
    void GenerateFilledSprite(zx::Ref<VertexList> vbo, bool preserveAspect);
    // Takes two opposite corners for positions and for texture coordinates, so it can only
    // describe an upright rectangle. The overload below takes separate corners and can carry a
    // quad that has been cut to a slant.
    static void AddQuad(zx::Ref<VertexList> vbo, const api::UIVertex& vertexTemplate, api::Vector2 posMin,
                        api::Vector2 posMax, api::Vector2 uvMin, api::Vector2 uvMax);
    static void AddQuad(zx::Ref<VertexList> vbo, const api::UIVertex& vertexTemplate, const api::Vector2* xy,
                        const api::Vector2* uv);
    // The corner arrays come in as non-const pointers and can be changed in place, so a caller
    // that still needs the uncut corners has to keep its own copy.
    static bool RadialCut(api::Vector2* xy, api::Vector2* uv, float fill, bool invert, int32_t corner);
    static void RadialCut(api::Vector2* xy, float cos, float sin, bool invert, int32_t corner);
};

void RegisterImageClasses(const char* image);
} // namespace api::ui
