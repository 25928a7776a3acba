// Texture atlas packing: sizes and kinds of the sources, the growing atlas size, placement through the
// rectangle tree, the atlas format and the block or pixel copies.
#include "Runtime/Graphics/TextureAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Geometry/RectanglePacker.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Packs several textures into one atlas and reports where each landed as normalised rectangles.
// PackTextureAtlas settles the sizes, picks block copy or pixel copy, then retries the rectangle
// tree with a growing atlas and, once at the maximum, with shrinking sources. After a fit it
// creates the atlas, clears it and copies the sources level by level. PackTextureAtlasSimple wraps
// this for callers whose list may hold nulls and repeats, and can upload the result.
const int kMaxShrinkRounds = 100;

// Planned size of a source in the atlas, which can be smaller than the texture itself.
struct SourceSize
{
    int width, height;
};

// Halves a side larger than the maximum until it fits (or reaches the small sizes it stops at).
int ReduceSide(int side, int maximum, bool& reduced)
{
    if (side <= maximum || side <= 4)
        return side;
    // Set but not cleared here, so one flag gathers the answer over all sources.
    reduced = true;
    int before = side;
    int half = side / 2;
    // Halving can land well below the maximum: 100 against 30 goes to 50 and then 25, and 1025
    // against 1024 gives 512.
    while (half > maximum && before > 9)
    {
        before = half;
        half /= 2;
    }
    return half;
}

int PowerOfTwoAtLeast(int n)
{
    // Raising the input to 1 keeps an empty area from giving a zero side, which PackTextureAtlas
    // would later divide by.
    return NextPowerOfTwo(std::max(n, 1));
}

bool IsFourBitFormat(TextureFormat format)
{
    return format == kTexFormatARGB4444 || format == kTexFormatRGBA4444;
}

// Copies a compressed source level by level into the compressed atlas.
void BlockCopySource(Texture2D& atlas, Texture2D& source, const RectanglePacker::Node& leaf, int blockMode)
{
    const uint8_t* src = source.GetRawImageData();
    if (src == nullptr)
    {
        // The source's place in the atlas stays zero-filled, and packing carries on with the other
        // textures.
        ErrorString(Format("Could not read texture data for texture '%s'. Make sure that Read/Write access is enabled "
                           "in the texture importer advanced settings\n",
                           source.GetName()));
        return;
    }
    const TextureFormat atlasFormat = atlas.GetTextureFormat();
    const TextureFormat sourceFormat = source.GetTextureFormat();
    // A 4 x 4 block takes 8 bytes in DXT1 and 16 in DXT5, the two formats a block-copied atlas can
    // have.
    const int blockBytes = atlasFormat == kTexFormatDXT1 ? 8 : 16;
    const int levels = std::min(source.CountDataMipmaps(), atlas.CountDataMipmaps());
    int x = int(leaf.x), y = int(leaf.y);
    int leafW = int(leaf.width), leafH = int(leaf.height);
    int srcW = source.GetDataWidth(), srcH = source.GetDataHeight();
    int atlasW = atlas.GetDataWidth(), atlasH = atlas.GetDataHeight();
    uint8_t* dst = atlas.GetRawImageData();
    for (int level = 0; level < levels; ++level)
    {
        // Converts the texel position to a block index. In a DXT5 atlas 64 wide, x 16 and y 8 give
        // (64 * 2) / 4 + 4 = 36 blocks, so the copy starts 576 bytes into the level.
        uint8_t* target = dst + size_t((atlasW * (y / 4)) / 4 + x / 4) * blockBytes;
        if (sourceFormat == atlasFormat)
            BlitCopyCompressedImage(atlasFormat, src, srcW, srcH, target, atlasW, atlasH, false);
        else if (sourceFormat == kTexFormatDXT1 && atlasFormat == kTexFormatDXT5)
            BlitCopyCompressedDXT1ToDXT5(src, srcW, srcH, target, atlasW, atlasH);
        x /= 2;
        y /= 2;
        leafW /= 2;
        leafH /= 2;
        // Whole blocks can be placed just at multiples of four. A leaf at x 8 moves to 4 on the
        // next level, which still works, then to 2, where the copying stops.
        if (x % 4 != 0 || y % 4 != 0 || leafW < 8 || leafH < 8)
            break;
        // Both pointers step over the current level, so this must happen before the sides are
        // halved.
        src += CalculateImageSize(srcW, srcH, sourceFormat);
        dst += CalculateImageSize(atlasW, atlasH, atlasFormat);
        // Sides stop at 4 because a smaller level still takes a whole block.
        srcW = std::max(srcW / 2, 4);
        srcH = std::max(srcH / 2, 4);
        atlasW = std::max(atlasW / 2, 4);
        atlasH = std::max(atlasH / 2, 4);
    }
    (void)blockMode;
}

// Blits (and scales) a source level by level into the uncompressed atlas.
void PixelCopySource(Texture2D& atlas, Texture2D& source, const RectanglePacker::Node& leaf, int padding)
{
    const int levels = std::min(atlas.CountDataMipmaps(), source.CountDataMipmaps());
    int srcW = source.GetDataWidth(), srcH = source.GetDataHeight();
    int x = int(leaf.x), y = int(leaf.y);
    // The padding is taken off the leaf to get the area to fill, which is at least one texel and
    // no larger than the source, so a source is not enlarged at its top level.
    int w = std::min(std::max(int(leaf.width) - padding, 1), srcW);
    int h = std::min(std::max(int(leaf.height) - padding, 1), srcH);
    for (int level = 0; level < levels; ++level)
    {
        ImageReference atlasImage;
        if (!atlas.GetWriteImageReference(&atlasImage, 0, level))
            break;
        ImageReference target = atlasImage.ClipImage(x, y, w, h);
        ImageReference sourceImage;
        if (target.IsValidImage() && target.GetWidth() > 0 && target.GetHeight() > 0)
        {
            // Uncompressed sources are read in place. For the others, ExtractImage decodes into a
            // temporary image of this level's size, choosing a matching stored level itself.
            if (source.GetWriteImageReference(&sourceImage, 0, level))
            {
                // Compared with the clipped target, so a plain copy is used just when the sizes
                // really agree; reduced sources go through bilinear scaling.
                const bool same = sourceImage.GetWidth() == target.GetWidth() &&
                                  sourceImage.GetHeight() == target.GetHeight();
                target.BlitImage(sourceImage, same ? ImageReference::kBlitCopy : ImageReference::kBlitBilinearScale);
            }
            else
            {
                Image extracted(srcW, srcH, kTexFormatRGBA32);
                if (source.ExtractImage(&extracted, 0))
                {
                    const bool same = srcW == target.GetWidth() && srcH == target.GetHeight();
                    target.BlitImage(extracted, same ? ImageReference::kBlitCopy : ImageReference::kBlitBilinearScale);
                }
            }
        }
        x /= 2;
        y /= 2;
        w /= 2;
        h /= 2;
        srcW = std::max(srcW / 2, 1);
        srcH = std::max(srcH / 2, 1);
        // Unlike the source sides, the target sides are not held at 1, and the loop ends once one
        // of them reaches zero.
        if (w < 1 || h < 1)
            break;
    }
}
} // namespace

// Entries of `textures` must not be null, as they are used unchecked; PackTextureAtlasSimple
// filters them. A false result may come after the rectangles were written, since creating the
// atlas is a later step.
bool PackTextureAtlas(Texture2D* atlas, int maxAtlasSize, int textureCount, Texture2D** textures, Rectf* rects,
                      int padding, int textureCreationFlags)
{
    if (atlas == nullptr || textureCount <= 0 || textures == nullptr || rects == nullptr)
        return false;
    const int maximum = std::max(maxAtlasSize, 8);
    std::vector<SourceSize> sizes(static_cast<size_t>(textureCount));
    bool reduced = false;
    for (int i = 0; i < textureCount; ++i)
    {
        sizes[i].width = ReduceSide(textures[i]->GetDataWidth(), maximum, reduced);
        sizes[i].height = ReduceSide(textures[i]->GetDataHeight(), maximum, reduced);
    }

    bool all4444 = true, allDXT1 = true, allDXT15 = true, anyDXT5 = false, anyMips = false, allMips = true;
    for (int i = 0; i < textureCount; ++i)
    {
        const TextureFormat format = textures[i]->GetTextureFormat();
        all4444 = all4444 && IsFourBitFormat(format);
        allDXT1 = allDXT1 && format == kTexFormatDXT1;
        allDXT15 = allDXT15 && (format == kTexFormatDXT1 || format == kTexFormatDXT5);
        anyDXT5 = anyDXT5 || format == kTexFormatDXT5;
        anyMips = anyMips || textures[i]->HasMipMap();
        allMips = allMips && textures[i]->HasMipMap();
    }
    // Mode 1 is all DXT1, mode 2 is DXT1 mixed with DXT5 or DXT5 alone, and 0 means pixel copies.
    // DXT1 blocks can be widened to DXT5, so the mix needs no decoding.
    int blockMode = allDXT1 ? 1 : (allDXT15 && anyDXT5 ? 2 : 0);
    // Blocks cannot be scaled, and sources with and without mip maps cannot fill the same levels,
    // so both cases fall back to pixels.
    if (reduced || (anyMips && !allMips))
        blockMode = 0;

    std::vector<int> order(static_cast<size_t>(textureCount));
    for (int i = 0; i < textureCount; ++i)
        order[i] = i;
    // Larger areas go first, since small ones fit more easily into the gaps left over. The stable
    // sort keeps equal areas in the caller's order, which makes the layout repeatable.
    std::stable_sort(order.begin(), order.end(), [&sizes](int a, int b) {
        return int64_t(sizes[a].width) * sizes[a].height > int64_t(sizes[b].width) * sizes[b].height;
    });

    int64_t area = 0;
    for (const SourceSize& size : sizes)
        area += int64_t(size.width) * size.height;
    // Starts near a square that could hold the total area. Three 64 x 64 sources have 12288
    // texels: the root is cut to 110 and gives width 128, then 12288 / 128 = 96 gives height 128.
    int width = std::min<int64_t>(maximum, PowerOfTwoAtLeast(int(std::min<int64_t>(std::sqrt(double(area)), 1 << 30))));
    int height = int(std::min<int64_t>(maximum, PowerOfTwoAtLeast(int(std::min<int64_t>(area / width, 1 << 30)))));

    RectanglePacker::Node root;
    std::vector<RectanglePacker::Node*> leaves(static_cast<size_t>(textureCount), nullptr);
    int shrinks = 0;
    while (true)
    {
        // Every attempt starts from an empty tree, because a failed one has already placed some
        // sources. The leaves belong to `root`, which therefore has to outlive the copies at the
        // end.
        root.Reset();
        root.x = root.y = 0;
        root.width = float(width);
        root.height = float(height);
        bool placed = true;
        for (int index : order)
        {
            leaves[index] = root.Insert(float(sizes[index].width), float(sizes[index].height), float(padding),
                                        blockMode != 0);
            if (leaves[index] == nullptr)
            {
                placed = false;
                break;
            }
        }
        if (placed)
            break;
        // At-least comparisons: a maximum that is not a power of two is reached by clamping, never skipped.
        if (width >= maximum && height >= maximum)
        {
            // The atlas can grow no further, so the sources shrink to three quarters: 100 x 40
            // becomes 75 x 30. Sources with a side below 5 are left alone, which is why the number
            // of rounds needs a limit.
            for (SourceSize& size : sizes)
                if (size.width >= 5 && size.height >= 5)
                {
                    size.width = size.width * 3 / 4;
                    size.height = size.height * 3 / 4;
                }
            // The planned sizes may no longer match the stored blocks, so the copies have to
            // scale.
            blockMode = 0;
            if (++shrinks >= kMaxShrinkRounds)
                return false;
        }
        else if (width >= maximum)
            height = std::min(height * 2, maximum);
        else if (height >= maximum || width < height)
            width = std::min(width * 2, maximum);
        else
            height = std::min(height * 2, maximum);
    }

    for (int i = 0; i < textureCount; ++i)
    {
        const float x = leaves[i]->x, y = leaves[i]->y, w = float(sizes[i].width), h = float(sizes[i].height);
        // Uses the planned size and not the leaf's, so the padding stays outside the rectangle. In
        // an atlas 256 wide, x 64 and width 64 give 0.25 and 0.25.
        rects[i] = Rectf(x / width, y / height, (x + w) / width - x / width, (y + h) / height - y / height);
    }

    // The default also covers block mode given up during shrinking, where compressed sources end
    // in an ARGB32 atlas.
    TextureFormat format = kTexFormatARGB32;
    if (blockMode == 1)
        format = kTexFormatDXT1;
    else if (blockMode == 2)
        format = kTexFormatDXT5;
    else if (all4444 && gGraphicsCaps.supportsTextureFormat[kTexFormatARGB4444])
        format = kTexFormatARGB4444;
    else if (all4444 && gGraphicsCaps.supportsTextureFormat[kTexFormatRGBA4444])
        format = kTexFormatRGBA4444;
    // One source with mip maps is enough to give the atlas a chain.
    const int flags = (anyMips ? kTextureInitMipMap : 0) | textureCreationFlags;
    if (!atlas->InitTexture(width, height, format, flags, 1))
        return false;
    // Gaps, padding and levels that no copy reaches then hold zeros instead of leftover memory.
    std::memset(atlas->GetRawImageData(), 0, size_t(atlas->GetCompleteImageSize()));

    for (int index : order)
    {
        if (blockMode != 0)
            BlockCopySource(*atlas, *textures[index], *leaves[index], blockMode);
        else
            PixelCopySource(*atlas, *textures[index], *leaves[index], padding);
    }
    return true;
}

// Packs each distinct texture once and gives repeats the same rectangle. Null entries get an empty
// rectangle and are otherwise ignored.
bool PackTextureAtlasSimple(Texture2D* atlas, int maxAtlasSize, int textureCount, Texture2D** textures, Rectf* rects,
                            int padding, bool upload, bool markNoLongerReadable)
{
    if (atlas == nullptr || textureCount < 0 || (textureCount > 0 && (textures == nullptr || rects == nullptr)))
        return false;
    // The atlas must not exceed what the device can hold, whatever the caller asked for.
    maxAtlasSize = std::min(maxAtlasSize, gGraphicsCaps.maxTextureSize);
    std::vector<Texture2D*> distinct;
    std::vector<int> slot(static_cast<size_t>(textureCount), -1);
    for (int i = 0; i < textureCount; ++i)
    {
        if (textures[i] == nullptr)
        {
            rects[i] = Rectf(0, 0, 0, 0);
            continue;
        }
        std::vector<Texture2D*>::iterator found = std::find(distinct.begin(), distinct.end(), textures[i]);
        // For a new texture this is the index that push_back is about to fill. It has to be taken
        // first, as push_back can invalidate the iterator. The list A, null, B, A gives slots 0,
        // -1, 1, 0.
        slot[i] = int(found - distinct.begin());
        if (found == distinct.end())
            distinct.push_back(textures[i]);
    }
    if (!distinct.empty())
    {
        std::vector<Rectf> packed(distinct.size());
        if (!PackTextureAtlas(atlas, maxAtlasSize, int(distinct.size()), distinct.data(), packed.data(), padding,
                              upload ? 0 : kTextureInitKeepData))
            return false;
        // Results go back through the slots after success, so when packing fails the entries of
        // real textures keep their old values.
        for (int i = 0; i < textureCount; ++i)
            if (slot[i] >= 0)
                rects[i] = packed[size_t(slot[i])];
    }
    else if (!upload)
        return true;
    if (upload)
    {
        // Rebuilding also fills levels the pixel copies did not reach. A compressed atlas keeps
        // the levels that were copied as blocks.
        if (!IsCompressedTextureFormat(atlas->GetTextureFormat()))
            atlas->RebuildMipMap();
        if (markNoLongerReadable)
        {
            // The flags are set before AwakeFromLoad so that they are already in place when it
            // runs.
            atlas->SetIsReadable(false);
            atlas->SetPixelsDropped(false);
        }
        atlas->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    return true;
}
