// CAMetalLayer: the display layer a Metal view draws through. Each frame the shell asks it for the next
// drawable, a BGRA texture of the layer's drawable size holding real bytes; a layer hands out at most
// `maximumDrawableCount` drawables that are still held elsewhere, so a frame can find none available.
// The drawable-size and count hooks are this stand-in's; on the platform the size follows the view.
#pragma once

#include <vector>

#include "Platform/Metal/Metal.h"

class CAMetalLayer : public NSObject
{
public:
    CAMetalLayer() = default;
    const char* className() const override { return "CAMetalLayer"; }

    MTLDevice* device() const { return m_Device.get(); }
    void setDevice(MTLDevice* device) { m_Device = NSRef<MTLDevice>(device); }
    MTLPixelFormat pixelFormat = MTLPixelFormatBGRA8Unorm;
    bool framebufferOnly = true;
    bool presentsWithTransaction = false;
    bool drawsAsynchronously = false;
    bool opaque = false;
    // Red, green, blue, alpha; none until set.
    bool hasBackgroundColor = false;
    double backgroundColor[4] = {0.0, 0.0, 0.0, 0.0};
    size_t maximumDrawableCount = 3;

    // The size of the drawables in pixels.
    void setDrawableSize(size_t width, size_t height)
    {
        m_Width = width;
        m_Height = height;
    }
    size_t drawableWidth() const { return m_Width; }
    size_t drawableHeight() const { return m_Height; }

    // The next drawable (one reference for the caller); null without a device or a size, or while
    // every drawable the layer may hand out is still held.
    CAMetalDrawable* nextDrawable();
    // Drawables handed out so far.
    int FakeDrawablesMade() const { return m_Made; }

protected:
    ~CAMetalLayer() override = default;

private:
    NSRef<MTLDevice> m_Device;
    size_t m_Width = 0;
    size_t m_Height = 0;
    int m_Made = 0;
    std::vector<NSRef<CAMetalDrawable>> m_Vended;
};
