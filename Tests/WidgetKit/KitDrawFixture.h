// The kit fixture with drawing on: the world playing, a script mapper that knows the kit's default shader
// "Unlit/Transparent Colored", and the kit's draw calls released after each test.
#pragma once

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/WidgetKit/KitFixture.h"
#include "WidgetKit/Widgets/UIDrawCall.h"

class KitDrawFixture : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        m_WasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(true);
        ScriptMapper* mapper = Create<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        Shader* shader = Create<Shader>();
        shader->SetShaderScript("Shader \"Unlit/Transparent Colored\" { Properties { _MainTex (\"Base\", 2D) = "
                                "\"white\" {} } SubShader { Pass { Color (1,1,1,1) } } }");
        mapper->AddShader(shader, "Unlit/Transparent Colored");
    }
    void TearDown() override
    {
        kit::UIDrawCall::ReleaseAll();
        SetManagerPtrInContext(kScriptMapper, nullptr);
        SetIsWorldPlaying(m_WasPlaying);
        KitFixture::TearDown();
    }

private:
    bool m_WasPlaying = false;
};
