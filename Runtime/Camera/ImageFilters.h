// ImageFilters: the full-screen post-processes of one camera's render loop. Each filter reads one render
// texture and writes the next; the chain runs once after the opaque queues (filters marked opaque) and once
// at the end of the camera's render (the others), ping-ponging between the camera's first target and at
// most one borrowed buffer. Also the full-screen blit that filters, the light pre-pass and the engine's blit
// to the platform frame buffer draw with.
#pragma once

#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
class Object;
class RenderTexture;
namespace Velto
{
class Material;
}

// A null render texture means the back buffer.
typedef void (*ImageFilterFunc)(Object* component, RenderTexture* source, RenderTexture* destination);

struct ImageFilter
{
    Object* component = nullptr;
    ImageFilterFunc renderFunc = nullptr;
    bool transformsToLDR = false;
    bool afterOpaque = false;

    ImageFilter() = default;
    ImageFilter(Object* c, ImageFilterFunc f, bool toLDR, bool opaque)
        : component(c), renderFunc(f), transformsToLDR(toLDR), afterOpaque(opaque)
    {
    }
    // Registrations are told apart by their owner and callback only.
    bool operator==(const ImageFilter& other) const
    {
        return component == other.component && renderFunc == other.renderFunc;
    }
};

class ImageFilters
{
public:
    ImageFilters() = default;
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;

    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(const ImageFilter& filter);
    bool HasImageFilter() const { return !m_AfterOpaqueFilters.empty() || !m_AfterEverythingFilters.empty(); }
    bool HasAfterOpaqueFilters() const { return !m_AfterOpaqueFilters.empty(); }
    const std::vector<ImageFilter>& GetAfterOpaqueFilters() const { return m_AfterOpaqueFilters; }
    const std::vector<ImageFilter>& GetAfterEverythingFilters() const { return m_AfterEverythingFilters; }

    void Prepare(bool forceIntoRT, bool hdr, int antiAliasing);
    RenderTexture* GetTargetBeforeOpaque() const { return m_TargetBeforeOpaque; }
    RenderTexture* GetTargetAfterOpaque(bool forceIntoRT, bool usingScreenToComposite) const;
    RenderTexture* GetTargetFinal() const { return m_TargetFinal; }
    void DoRender(RenderTexture* finalTarget, bool forceIntoRT, bool afterOpaque, bool usingScreenToComposite,
                  bool hdr);

    RenderTexture* SwitchTargetToLDR(RenderTexture* rt, bool linear);
    void ReleaseTargetForLDR(RenderTexture*& rt);

    // Blit (source, destination, the "Hidden/BlitCopy" material, every pass, setting the target).
    static void Blit(RenderTexture* source, RenderTexture* destination);
    // pass -1 draws every pass of the material; a pass outside its passes draws nothing and is logged.
    static void Blit(RenderTexture* source, RenderTexture* destination, Velto::Material* material, int pass,
                     bool setRenderTarget);
    static void DrawQuadNoGPUTimestamp(GfxDevice& device, bool flipY, float maxU, float maxV);
    // Makes rt (null: the back buffer) the active target with the destination-surface rule.
    static void SetCurrentRenderTarget(RenderTexture* rt, int flags);
    // The colour and depth surfaces a filter's destination is drawn with.
    static void GetDestRenderTargetSurfaces(RenderTexture* rt, RenderSurfaceHandle& color, RenderSurfaceHandle& depth);

    // The "can't use image filters" message is logged once per run; tests start a fresh run.
    static void ResetWarningForTests();

private:
    std::vector<ImageFilter> m_AfterOpaqueFilters;
    std::vector<ImageFilter> m_AfterEverythingFilters;
    RenderTexture* m_TargetBeforeOpaque = nullptr;
    RenderTexture* m_TargetAfterOpaque = nullptr;
    RenderTexture* m_TargetFinal = nullptr;
};
