// Fixture for the text-mesh tests: the font fixture with the bitmap test font, the cache's font seams and
// engine steps filled, and a frame counter the test sets. Every entry is freed at the end.
#pragma once

#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Tests/Runtime/Filters/Misc/FontFixture.h"

class TextMeshFixture : public FontFixture
{
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        m_SavedHooks = GetModuleHooks();
        GetModuleHooks().engineSteps[kEngineStepFlushTextMeshGenerator] = &TextMeshGenerator2::FlushAndFree;
        InstallTextMeshFontHooks();
        s_Frame = 0;
        TextMeshGenerator2::SetFrameSource(&Frame);
        m_Font = Make<Font>();
        FillBitmapTestFont(*m_Font);
    }
    void TearDown() override
    {
        TextMeshGenerator2::FlushAndFree();
        TextMeshGenerator2::SetFrameSource(nullptr);
        ResetDefaultTextFont();
        GetModuleHooks() = m_SavedHooks;
        FontFixture::TearDown();
    }

    static int Frame() { return s_Frame; }
    static inline int s_Frame = 0;
    Font* m_Font = nullptr;
    ModuleHooks m_SavedHooks;
};
