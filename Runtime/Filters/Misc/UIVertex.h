// UI::UIVertex: the 60-byte vertex of laid-out text, canvas renderers and canvas batch meshes, the layout
// scripts see. One definition, shared by the text layout and the UI canvas.
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

namespace UI
{
struct UIVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv0;
    Vector2f uv1;
    Vector4f tangent;
};
static_assert(sizeof(UIVertex) == 60, "UIVertex is 60 bytes, as scripts see it");

// Normal (0, 0, -1), white, tangent (1, 0, 0, -1): what slots added to a vertex list hold.
UIVertex DefaultUIVertex();
} // namespace UI
