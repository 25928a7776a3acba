// Fixture of the kit's text tests: the kit fixture plus a hand-written bitmap font (every printable ASCII
// character 8 x 12 with advance 10, a space of advance 9, kerning "AV" −2, "Q" in the red channel of a packed
// texture, a ":)" symbol drawn from an atlas sprite with paddings 1 and 2) and a stand-in dynamic font whose
// character records the test scripts.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Runtime/Filters/ScriptApi/FontClasses.h"
#include "Tests/WidgetKit/KitFixture.h"
#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UIFont.h"
#include "WidgetKit/Widgets/ZUDAText.h"

// The glyph rectangle of character c in the fixture font's 256 x 256 texture.
inline int KitTextGlyphX(int c) { return (c % 16) * 16; }
inline int KitTextGlyphY(int c) { return (c / 16) * 16; }

// The dynamic font's records: what GetCharacterInfo answers for each character, and the request log.
struct FakeDynamicFontScript
{
    std::map<char16_t, api::CharacterInfo> records;
    std::vector<std::string> requests;
};

class Font;

class KitTextFixture : public KitFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The fixture font on a new object; with an atlas holding the symbol's sprite when asked.
    zx::Ref<kit::UIFont> MakeBitmapFont(bool withSymbol = false);
    // Layout settings for the fixture font with encoding on, then Update.
    void UseBitmapFont(bool withSymbol = false);
    // A dynamic font whose glyph queries the stand-in answers from Script().records.
    // `native`, when given, receives the engine font (font names, the rebuild hook).
    zx::Ref<api::Font> MakeDynamicFont(::Font** native = nullptr);
    static FakeDynamicFontScript& Script();

    zx::Ref<kit::ZUDAText::VertList> NewVerts() { return zx::New<kit::ZUDAText::VertList>(); }
    zx::Ref<kit::ZUDAText::UVList> NewUVs() { return zx::New<kit::ZUDAText::UVList>(); }
    zx::Ref<kit::ZUDAText::ColorList32> NewCols() { return zx::New<kit::ZUDAText::ColorList32>(); }
    zx::Ref<kit::ZUDAText::IndexList> NewIndices() { return zx::New<kit::ZUDAText::IndexList>(); }

private:
    void StandInDynamicFont();
    void RestoreDynamicFont();
    const void* m_SavedRequest = nullptr;
    const void* m_SavedQuery = nullptr;
    bool m_StoodIn = false;
};
