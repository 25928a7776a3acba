#include "Platform/Metal/MetalLayer.h"

#include <algorithm>

CAMetalDrawable* CAMetalLayer::nextDrawable()
{
    // A drawable only the layer still holds is back in its pool.
    std::erase_if(m_Vended, [](const NSRef<CAMetalDrawable>& d) { return d->retainCount() == 1; });
    if (m_Device.get() == nullptr || m_Width == 0 || m_Height == 0 || m_Vended.size() >= maximumDrawableCount)
        return nullptr;
    CAMetalDrawable* drawable = FakeCreateDrawable(m_Device.get(), m_Width, m_Height, pixelFormat);
    if (drawable == nullptr)
        return nullptr;
    m_Vended.emplace_back(drawable);
    ++m_Made;
    return drawable;
}
