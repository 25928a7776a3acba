// Kerning pairs and trimming of one bitmap glyph.
#include "WidgetKit/Widgets/BMGlyph.h"

namespace kit
{
void BMGlyph::Describe(zx::ClassBuilder<BMGlyph>& b)
{
    b.Serializable();
    b.Field("index", &BMGlyph::index).Public();
    b.Field("x", &BMGlyph::x).Public();
    b.Field("y", &BMGlyph::y).Public();
    b.Field("width", &BMGlyph::width).Public();
    b.Field("height", &BMGlyph::height).Public();
    b.Field("offsetX", &BMGlyph::offsetX).Public();
    b.Field("offsetY", &BMGlyph::offsetY).Public();
    b.Field("advance", &BMGlyph::advance).Public();
    b.Field("channel", &BMGlyph::channel).Public();
    b.Field("kerning", &BMGlyph::kerning).Public();
    b.Method<&BMGlyph::GetKerning>("GetKerning");
    b.Method<&BMGlyph::SetKerning>("SetKerning");
    b.Method<&BMGlyph::Trim>("Trim");
}

int32_t BMGlyph::GetKerning(int32_t previousChar)
{
    if (kerning.IsNull() || previousChar == 0)
        return 0;
    // Stored data may hold an odd count: the last entry then has no amount and is not a pair.
    const int32_t pairsEnd = kerning->Count() - 1;
    for (int32_t i = 0; i < pairsEnd; i += 2)
        if ((*kerning)[i] == previousChar)
            return (*kerning)[i + 1];
    return 0;
}

void BMGlyph::SetKerning(int32_t previousChar, int32_t amount)
{
    if (kerning.IsNull())
        kerning = zx::New<zx::List<int32_t>>();
    const int32_t pairsEnd = kerning->Count() - 1;
    for (int32_t i = 0; i < pairsEnd; i += 2)
    {
        if ((*kerning)[i] == previousChar)
        {
            kerning->Set(i + 1, amount);
            return;
        }
    }
    kerning->Add(previousChar);
    kerning->Add(amount);
}

void BMGlyph::Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax)
{
    const int32_t right = x + width;
    const int32_t bottom = y + height;
    if (x < xMin)
    {
        const int32_t offset = xMin - x;
        x += offset;
        width -= offset;
        offsetX += offset;
    }
    if (y < yMin)
    {
        const int32_t offset = yMin - y;
        y += offset;
        height -= offset;
        offsetY += offset;
    }
    if (right > xMax)
        width -= right - xMax;
    if (bottom > yMax)
        height -= bottom - yMax;
}
} // namespace kit
