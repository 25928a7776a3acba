// KitQuad: the plainest drawn widget, a sample of the game image. It fills one quad of its colour over its
// rectangle (the part its draw region keeps) with the engine's white texture and the kit's
// "Unlit/Transparent Colored" shader, so kit levels show what panels, draw calls and clipping do before any
// atlas exists.
#pragma once

#include "WidgetKit/Widgets/UIWidget.h"

namespace sample
{
const char* const kKitQuadClass = "KitQuad";

class KitQuad : public kit::UIWidget
{
public:
    static void Describe(zx::ClassBuilder<KitQuad>& b);

    zx::Ref<api::Texture> get_mainTexture() override;
    zx::Ref<api::Shader> get_shader() override;
    void OnFill(zx::Ref<kit::BetterList<api::Vector3>> verts, zx::Ref<kit::BetterList<api::Vector2>> uvs,
                zx::Ref<kit::BetterList<api::Color32>> cols) override;

private:
    zx::Ref<api::Shader> m_Shader;
};

void RegisterKitQuad();
} // namespace sample
