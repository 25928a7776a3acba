// The image-filter chain, its temporary targets and the full-screen blit.
#include "Runtime/Camera/ImageFilters.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/CameraEffectServices.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ViewportUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Runs a camera's post-process filters from one render texture into the next and draws the
// full-screen quads. Filters are registered into two lists ordered by component position. Prepare
// borrows the camera's two targets, DoRender with afterOpaque true runs the first list, and
// DoRender with afterOpaque false runs the second and hands the targets back, so that call comes
// last. The chain variables below tell the static functions GetDestRenderTargetSurfaces and Blit
// which chain is running. Render-texture work goes through one replaceable services object.
CameraEffectServices s_NullCameraEffectServices;
// Never null: SetCameraEffectServices replaces null with the default object, and
// GetCameraEffectServices dereferences this without a check.
CameraEffectServices* s_CameraEffectServices = &s_NullCameraEffectServices;

// Shared by all ImageFilters objects, so several cameras together log the message once.
bool s_ImageFilterWarningLogged = false;

// Saved and restored around every DoRender, so a nested chain leaves them as it found them.
bool s_InsideFilter = false;
// The texture the running chain started from, not the input of the current filter. Its depth
// surface is the one lent to the final destination.
RenderTexture* s_ChainSource = nullptr;
RenderTexture* s_ChainDestination = nullptr;
// While a camera's chain runs: its blits onto the back buffer fill the camera's viewport, not the window.
bool s_InsideChain = false;

// The position of the component in its game object's list; -1 when it has none or is not listed.
int GetImageFilterSortIndex(Object* object)
{
    // A null object also ends up as -1, since dynamic_cast of null gives null.
    Velto::Component* component = dynamic_cast<Velto::Component*>(object);
    if (component == nullptr)
        return -1;
    Velto::GameObject* go = component->GetGameObjectPtr();
    if (go == nullptr)
        return -1;
    for (int i = 0; i < go->GetComponentCount(); ++i)
        if (go->GetComponentPtrAtIndex(i) == component)
            return i;
    return -1;
}

RenderTexture* GetImageFilterTemporaryRT(bool depth, bool hdr, bool linear, int antiAliasing)
{
    CameraEffectServices& services = GetCameraEffectServices();
    GfxDevice& device = GetGfxDevice();
    const int colorFormat = hdr ? device.GetDefaultHDRRTFormat() : device.GetDefaultRTFormat();
    // The linear flag matters only for low dynamic range; an HDR buffer gets the same argument in
    // either colour space. The result may be null.
    RenderTexture* rt = services.GetTempBuffer(-1, -1, depth ? 2 : 0, colorFormat, 0, linear && !hdr ? 2 : 1,
                                                antiAliasing);
    if (rt != nullptr)
        services.CorrectVerticalTexelSize(*rt, true);
    return rt;
}

void ReleaseImageFilterBuffer(RenderTexture* rt)
{
    if (rt != nullptr)
        GetCameraEffectServices().ReleaseTempBuffer(rt);
}
} // namespace

CameraEffectServices& GetCameraEffectServices()
{
    return *s_CameraEffectServices;
}

void SetCameraEffectServices(CameraEffectServices* services)
{
    s_CameraEffectServices = services != nullptr ? services : &s_NullCameraEffectServices;
}

void ImageFilters::ResetWarningForTests()
{
    s_ImageFilterWarningLogged = false;
}

void ImageFilters::AddImageFilter(const ImageFilter& filter)
{
    // The list is chosen once, here, from the filter's own flag. Nothing checks for duplicates, so
    // registering a filter twice runs it twice.
    std::vector<ImageFilter>& list = filter.afterOpaque ? m_AfterOpaqueFilters : m_AfterEverythingFilters;
    const int index = GetImageFilterSortIndex(filter.component);
    // From the end: after the last filter whose component comes no later than this one's.
    size_t at = 0;
    // With positions 0, 1, 3 in the list, a new filter at 1 stops at the second entry and goes in
    // at index 2, so equal positions keep their order of registration. When no entry qualifies, at
    // stays 0 and the filter goes first. Positions are read only now; moving a component later
    // does not reorder the list.
    for (size_t i = list.size(); i > 0; --i)
        if (GetImageFilterSortIndex(list[i - 1].component) <= index)
        {
            at = i;
            break;
        }
    list.insert(list.begin() + std::ptrdiff_t(at), filter);
}

void ImageFilters::RemoveImageFilter(const ImageFilter& filter)
{
    // Equality ignores afterOpaque, so both lists are searched, and every matching entry goes,
    // including duplicates.
    for (std::vector<ImageFilter>* list : {&m_AfterOpaqueFilters, &m_AfterEverythingFilters})
        list->erase(std::remove(list->begin(), list->end(), filter), list->end());
}

void ImageFilters::Prepare(bool forceIntoRT, bool hdr, int antiAliasing)
{
    // With no filter and no forced texture the targets are left as they are, and the camera needs
    // none.
    if (!HasImageFilter() && !forceIntoRT)
        return;
    CameraEffectServices& services = GetCameraEffectServices();
    if (!services.CanUseRenderTextures())
    {
        if (!s_ImageFilterWarningLogged)
        {
            WarningString("can't use image filters (npot-RT are not supported or RT are disabled completely)");
            s_ImageFilterWarningLogged = true;
        }
        return;
    }
    const bool linear = services.IsLinearColorSpace();
    // The scene is drawn into this one, so it alone gets a depth buffer. Both targets stay
    // borrowed until DoRender runs with afterOpaque false.
    m_TargetBeforeOpaque = GetImageFilterTemporaryRT(true, hdr, linear, antiAliasing);
    bool hdrAfterOpaque = hdr;
    // One converting filter anywhere in the opaque chain makes that chain's output low dynamic
    // range, so the target receiving it needs no HDR format.
    for (const ImageFilter& filter : m_AfterOpaqueFilters)
        if (filter.transformsToLDR)
            hdrAfterOpaque = false;
    m_TargetAfterOpaque = GetImageFilterTemporaryRT(false, hdrAfterOpaque, linear, antiAliasing);
}

RenderTexture* ImageFilters::GetTargetAfterOpaque(bool forceIntoRT, bool usingScreenToComposite) const
{
    // This choice has to agree with the destination and source picked in DoRender. Otherwise the
    // camera would go on drawing into one texture while the second chain reads the other.
    if (m_AfterOpaqueFilters.empty() || (m_AfterEverythingFilters.empty() && !forceIntoRT) ||
        (usingScreenToComposite && !forceIntoRT))
        return m_TargetBeforeOpaque;
    return m_TargetAfterOpaque;
}

RenderTexture* ImageFilters::SwitchTargetToLDR(RenderTexture* rt, bool linear)
{
    if (rt == nullptr)
        return nullptr;
    // The new buffer is taken before the old one is released, so the pool cannot hand the same one
    // straight back.
    RenderTexture* ldr = GetImageFilterTemporaryRT(false, false, linear, 1);
    ReleaseImageFilterBuffer(rt);
    // When a camera target is replaced, the member follows, so the release at the end of DoRender
    // hits the new buffer and not the one already returned.
    if (rt == m_TargetBeforeOpaque)
        m_TargetBeforeOpaque = ldr;
    else if (rt == m_TargetAfterOpaque)
        m_TargetAfterOpaque = ldr;
    return ldr;
}

void ImageFilters::ReleaseTargetForLDR(RenderTexture*& rt)
{
    if (rt == nullptr)
        return;
    ReleaseImageFilterBuffer(rt);
    // Two separate tests, so that both members are cleared if they hold the same texture. A
    // pointer left behind would be released a second time by DoRender.
    if (m_TargetBeforeOpaque == rt)
        m_TargetBeforeOpaque = nullptr;
    if (m_TargetAfterOpaque == rt)
        m_TargetAfterOpaque = nullptr;
    rt = nullptr;
}

void ImageFilters::DoRender(RenderTexture* finalTarget, bool forceIntoRT, bool afterOpaque,
                            bool usingScreenToComposite, bool hdr)
{
    CameraEffectServices& services = GetCameraEffectServices();
    if (!services.CanUseRenderTextures())
        return;
    GfxDevice& device = GetGfxDevice();
    const bool linear = services.IsLinearColorSpace();
    // The answer when no filter runs and nothing is blitted: the picture is still in the active
    // target.
    m_TargetFinal = device.GetActiveRenderTexture();

    RenderTexture* source;
    RenderTexture* destination;
    if (afterOpaque)
    {
        // The result goes into the camera's second target when more work will read it from there,
        // and otherwise straight to finalTarget. With no later filters and forceIntoRT false, it
        // is finalTarget.
        source = m_TargetBeforeOpaque;
        destination = (!m_AfterEverythingFilters.empty() && !usingScreenToComposite) || forceIntoRT
                          ? m_TargetAfterOpaque
                          : finalTarget;
    }
    else
    {
        destination = finalTarget;
        source = !m_AfterOpaqueFilters.empty() && (!m_AfterEverythingFilters.empty() || forceIntoRT) &&
                         (!usingScreenToComposite || forceIntoRT)
                     ? m_TargetAfterOpaque
                     : m_TargetBeforeOpaque;
    }

    // A filter callback may render another camera and re-enter DoRender, so the outer chain's
    // state is kept on this call's stack and put back at the end.
    const bool savedInside = s_InsideFilter;
    const bool savedInsideChain = s_InsideChain;
    RenderTexture* const savedSource = s_ChainSource;
    RenderTexture* const savedDestination = s_ChainDestination;
    s_InsideFilter = false;
    s_InsideChain = true;
    s_ChainSource = source;
    s_ChainDestination = destination;

    // A copy, so a callback that adds or removes filters cannot invalidate the loop.
    const std::vector<ImageFilter> filters = afterOpaque ? m_AfterOpaqueFilters : m_AfterEverythingFilters;
    RenderTexture* current = source;
    // Three filters on source A with destination D run as A to T, T to A, A to D. The spare is
    // first a borrowed T and then whichever buffer was just read, so one borrowed buffer serves a
    // chain of any length.
    RenderTexture* spare = nullptr;
    // The spare left unused when the last filter wrote into the destination.
    RenderTexture* unusedSpare = nullptr;
    bool hdrNow = hdr;
    for (size_t i = 0; i < filters.size(); ++i)
    {
        const ImageFilter& filter = filters[i];
        const bool last = i + 1 == filters.size();
        RenderTexture* target;
        if (last)
        {
            target = destination;
            // In the three-filter example this is T. The step at the end of the loop body
            // overwrites spare with A, so T would otherwise be lost and never released.
            unusedSpare = spare;
        }
        else
        {
            // From the converting filter on, the chain uses low-dynamic-range buffers. An existing
            // HDR spare is exchanged; a null one stays null and is allocated just below in the new
            // format.
            if (filter.transformsToLDR && hdrNow)
            {
                spare = SwitchTargetToLDR(spare, linear);
                hdrNow = false;
            }
            if (spare == nullptr)
                spare = GetImageFilterTemporaryRT(false, hdrNow, linear, 1);
            target = spare;
        }

        // Set before the surfaces are looked up, because the shared-depth rule in
        // GetDestRenderTargetSurfaces applies only inside a filter.
        s_InsideFilter = true;
        RenderSurfaceHandle color, depth;
        GetDestRenderTargetSurfaces(target, color, depth);
        // The target's old colour is not needed, since the filter is about to write it. The back
        // buffer is exempt.
        if (color.IsValid() && !color.object->backBuffer)
            device.DiscardContents(color);
        if (depth.IsValid())
        {
            // The target may carry the depth of the scene, either lent to the final destination or
            // because the chain has come round to its source. Discarding it would lose what later
            // depth tests read.
            const bool sourceDepth = s_ChainSource != nullptr && depth == services.GetDepthSurface(*s_ChainSource);
            if (sourceDepth || depth.object->backBuffer)
                device.IgnoreNextUnresolveOnRS(depth);
            else
                device.DiscardContents(depth);
        }
        filter.renderFunc(filter.component, current, target);
        s_InsideFilter = false;

        // The buffer just read is the next one written, unless it must not take low-dynamic-range output.
        if (filter.transformsToLDR && hdr && current != nullptr && !hdrNow)
        {
            // The buffer just read still has the HDR format, so it is given back and the next
            // filter borrows a fresh one. If it was a camera target, its member becomes null too.
            ReleaseTargetForLDR(current);
            spare = nullptr;
        }
        else
            spare = current;
        if (spare != nullptr)
            services.CorrectVerticalTexelSize(*spare, true);
        current = target;
    }

    // With no filter to move the picture, a forced render still has to reach the destination, so
    // it is copied.
    if (!afterOpaque && forceIntoRT && filters.empty())
    {
        Blit(source, destination);
        m_TargetFinal = destination;
    }
    else if (!filters.empty())
        m_TargetFinal = destination;

    // The destination itself is never handed back here, nor the camera's two targets.
    if (!filters.empty())
    {
        // Keeps one buffer from being released twice.
        if (unusedSpare == spare)
            unusedSpare = nullptr;
        for (RenderTexture* rt : {spare, unusedSpare})
            if (rt != nullptr && rt != m_TargetBeforeOpaque && rt != m_TargetAfterOpaque && rt != destination)
                ReleaseImageFilterBuffer(rt);
    }

    if (!afterOpaque)
    {
        if (m_TargetFinal == m_TargetAfterOpaque)
            m_TargetFinal = nullptr;
        ReleaseImageFilterBuffer(m_TargetBeforeOpaque);
        // The two members may be equal or, after a conversion, null; the first is tested here and
        // the second is accepted by ReleaseImageFilterBuffer.
        if (m_TargetAfterOpaque != m_TargetBeforeOpaque)
            ReleaseImageFilterBuffer(m_TargetAfterOpaque);
        m_TargetBeforeOpaque = nullptr;
        m_TargetAfterOpaque = nullptr;
    }

    device.SetSRGBWrite(false);
    s_InsideFilter = savedInside;
    s_InsideChain = savedInsideChain;
    s_ChainSource = savedSource;
    s_ChainDestination = savedDestination;
}

void ImageFilters::GetDestRenderTargetSurfaces(RenderTexture* rt, RenderSurfaceHandle& color,
                                               RenderSurfaceHandle& depth)
{
    CameraEffectServices& services = GetCameraEffectServices();
    // The surfaces are fetched below, so the texture has to exist first.
    if (rt != nullptr && !services.IsCreated(*rt))
        services.Create(*rt);
    if (rt != nullptr && rt == s_ChainDestination && s_InsideFilter && s_ChainSource != nullptr)
    {
        int w = 0, h = 0, sw = 0, sh = 0;
        services.GetSize(*rt, w, h);
        services.GetSize(*s_ChainSource, sw, sh);
        // Colour and depth are paired only at equal sizes. A 1280x720 destination borrows the
        // depth of a 1280x720 source; a 640x360 one keeps its own.
        if (w == sw && h == sh)
        {
            // A filter drawing into the final destination depth-tests against the scene the camera drew.
            if (!services.IsCreated(*s_ChainSource))
                services.Create(*s_ChainSource);
            color = services.GetColorSurface(*rt);
            depth = services.GetDepthSurface(*s_ChainSource);
            return;
        }
    }
    if (rt != nullptr)
    {
        color = services.GetColorSurface(*rt);
        depth = services.GetDepthSurface(*rt);
        return;
    }
    GfxDevice& device = GetGfxDevice();
    color = RenderSurfaceHandle(device.GetBackBufferColorSurface());
    depth = RenderSurfaceHandle(device.GetBackBufferDepthSurface());
}

void ImageFilters::SetCurrentRenderTarget(RenderTexture* rt, int flags)
{
    RenderSurfaceHandle color, depth;
    GetDestRenderTargetSurfaces(rt, color, depth);
    GetCameraEffectServices().SetActive(color, depth, rt, flags, true);
}

void ImageFilters::Blit(RenderTexture* source, RenderTexture* destination)
{
    // If the material is null, the pass count is 0 and pass -1 draws nothing, without an error.
    Blit(source, destination, GetCameraEffectServices().GetHiddenMaterial("Hidden/BlitCopy"), -1, true);
}

void ImageFilters::Blit(RenderTexture* source, RenderTexture* destination, Velto::Material* material, int pass,
                        bool setRenderTarget)
{
    CameraEffectServices& services = GetCameraEffectServices();
    GfxDevice& device = GetGfxDevice();
    // Only the call that opened the frame closes it, so a blit inside a running frame leaves it
    // open.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
    {
        device.BeginFrame();
        (void)device.IsValidState();
    }
    RenderTexture* active = device.GetActiveRenderTexture();
    const bool multisampled = active != nullptr && services.GetAntiAliasing(*active) > 1;
    // An active target with more than one sample forces the switch even if the caller asked for
    // none. Otherwise, with setRenderTarget false, destination is ignored and the quad goes to the
    // active target.
    if (multisampled || setRenderTarget)
    {
        SetCurrentRenderTarget(destination, multisampled ? 2 : 0);
        // The camera drew its picture into a texture of its own pixel size; on the screen it goes back into the
        // camera's viewport (the render manager's current one), where the window's would stretch it over all.
        if (destination == nullptr && s_InsideChain)
            if (const RenderManager* manager = GetRenderManagerPtr())
            {
                int rect[4];
                // The flip edits the rectangle in place, so it works on a copy and the manager's
                // viewport stays unchanged.
                std::copy(manager->GetCurrentViewPort(), manager->GetCurrentViewPort() + 4, rect);
                FlipScreenRectIfNeeded(device, rect);
                device.SetViewport(rect[0], rect[1], rect[2], rect[3]);
            }
    }

    float maxU = 1.0f, maxV = 1.0f;
    bool flipY = false;
    if (source != nullptr && material != nullptr)
    {
        // With a null source the material keeps the _MainTex it already has.
        services.SetMaterialTexture(*material, "_MainTex", services.AsObject(source));
        flipY = services.GetTexelSizeY(*source) < 0.0f;
        if (services.GetDimension(*source) == 6)
        {
            int dataW = 0, dataH = 0, devW = 0, devH = 0;
            services.GetSize(*source, dataW, dataH);
            services.GetDeviceSize(*source, devW, devH);
            if (devW > 0 && devH > 0)
            {
                // The picture may fill only part of the device texture. For 1280x720 inside
                // 2048x1024 the quad samples up to 0.625 and 0.703125, leaving out the unused
                // border.
                maxU = float(dataW) / float(devW);
                maxV = float(dataH) / float(devH);
            }
        }
    }
    {
        // The enclosing block ends the life of this saved state before EndFrame is reached.
        DeviceMVPMatricesState saved(device);
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, device);
        const int passCount = material != nullptr ? services.GetPassCount(*material) : 0;
        if (pass == -1)
        {
            // Passes are drawn in order over one another; one that cannot be set is skipped and
            // the rest still run.
            for (int i = 0; i < passCount; ++i)
                if (services.SetPass(*material, i))
                    DrawQuadNoGPUTimestamp(device, flipY, maxU, maxV);
        }
        else if (pass >= 0 && pass < passCount)
        {
            if (services.SetPass(*material, pass))
                DrawQuadNoGPUTimestamp(device, flipY, maxU, maxV);
        }
        else
            ErrorString("Invalid pass number for Graphics.Blit");
    }
    if (beganFrame)
        device.EndFrame();
}

void ImageFilters::DrawQuadNoGPUTimestamp(GfxDevice& device, bool flipY, float maxU, float maxV)
{
    // Flipping swaps the v of the two edges and leaves the positions alone. With maxV 0.7 the
    // bottom edge then samples 0.7 and the top edge 0.
    const float vBottom = flipY ? maxV : 0.0f;
    const float vTop = flipY ? 0.0f : maxV;
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Immediate-mode vertices take the colour and coordinate set before them, so each coordinate
    // call must precede its vertex. The corners go bottom left, top left, top right, bottom right,
    // and the unit square fills the orthographic view that Blit loads.
    device.ImmediateTexCoordAll(0.0f, vBottom, 0.0f);
    device.ImmediateVertex(0.0f, 0.0f, 0.1f);
    device.ImmediateTexCoordAll(0.0f, vTop, 0.0f);
    device.ImmediateVertex(0.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(maxU, vTop, 0.0f);
    device.ImmediateVertex(1.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(maxU, vBottom, 0.0f);
    device.ImmediateVertex(1.0f, 0.0f, 0.1f);
    device.ImmediateEnd();
}
