// DrawGUITexture's recording stand-in.
#include "Runtime/IMGUI/DrawGUITexture.h"

#include "Runtime/Utilities/LogAssert.h"

// One record for the whole process, created on the first call and returned by reference, so
// callers see later draws through it.
GUITextureDrawRecord& GetGUITextureDrawRecord()
{
    static GUITextureDrawRecord s_Record;
    return s_Record;
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color, Velto::Material* material)
{
    // A refused draw leaves the previous record and its count untouched.
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    GUITextureDrawRecord& record = GetGUITextureDrawRecord();
    record.screenRect = screenRect;
    record.texture = texture;
    record.sourceRect = sourceRect;
    record.leftBorder = leftBorder;
    record.rightBorder = rightBorder;
    record.topBorder = topBorder;
    record.bottomBorder = bottomBorder;
    record.color = color;
    record.material = material;
    // Each accepted call overwrites the fields above, so only the count tells of earlier draws.
    ++record.count;
}
