// The script-facing GUI elements: `GUIElement`, `GUILayer` (its hit test), `GUITexture` (colour and
// texture) and `GUIText` (its per-object material). Every member forwards to an internal call.
#pragma once

#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/Component.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"

namespace api
{
class GUIElement : public Behaviour
{
public:
    static void DescribeMembers(zx::ClassBuilder<GUIElement>& b);
};

class GUILayer : public Behaviour
{
public:
    static void DescribeMembers(zx::ClassBuilder<GUILayer>& b);
    zx::Ref<GUIElement> HitTest(Vector3 screenPosition) { return INTERNAL_CALL_HitTest(this, screenPosition); }
    static zx::Ref<GUIElement> INTERNAL_CALL_HitTest(zx::Ref<GUILayer> self, Vector3& screenPosition);
};

class GUITexture : public GUIElement
{
public:
    static void DescribeMembers(zx::ClassBuilder<GUITexture>& b);
    Color get_color()
    {
        Color color;
        INTERNAL_get_color(color);
        return color;
    }
    void set_color(Color value) { INTERNAL_set_color(value); }
    void INTERNAL_get_color(Color& value);
    void INTERNAL_set_color(Color& value);
    void set_texture(zx::Ref<Texture> value);
};

class GUIText : public GUIElement
{
public:
    static void DescribeMembers(zx::ClassBuilder<GUIText>& b);
    zx::Ref<Material> get_material();
};

void RegisterScriptClasses_GUI();
} // namespace api
