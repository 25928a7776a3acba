// The shell's displays: one connection per attached screen, each owning the screen's surface record. The
// manager follows screens connecting and disconnecting, fans the present out to every display and answers
// the engine's display queries.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Classes/Velto/DisplaySurfaceGLES.h"
#include "Classes/Velto/DisplaySurfaceMTL.h"
#include "Classes/Velto/SurfaceRules.h"
#include "Platform/iOS/Screen.h"

// What the display manager asks of the engine.
class IDisplayEngine
{
public:
    virtual ~IDisplayEngine() = default;
    // The main screen's rendering size, applied by the next per-frame surface check.
    virtual void RequestRenderingResolution(int width, int height) = 0;
    // The engine rebuilds its display list from the manager.
    virtual void UpdateDisplayList() = 0;
    // The engine stops rendering into a disconnected display's buffers.
    virtual void DisableRenderBuffers(void* colorBuffer, void* depthBuffer) = 0;
    // The player's buffer settings.
    virtual bool Use32bitDisplayBuffer() { return true; }
    virtual bool Use24bitDepthBuffer() { return true; }
};

// What a display's OpenGL ES surface is built with: the shell's contexts (each display gets one of its
// own, sharing the data context's objects), the engine's side and the capabilities.
struct DisplayGLES
{
    IGLESContexts* contexts = nullptr;
    ISurfaceEngine* engine = nullptr;
    GLESCapabilities caps;
};

// What a display's Metal surface is built with: the shell's device (each display's layer and queue come
// from it) and the engine's side.
struct DisplayMetal
{
    MTLDevice* device = nullptr;
    ISurfaceEngine* engine = nullptr;
};

// A display's surface record as this shell keeps it: its shape, the engine's buffer handles and how often
// each part was rebuilt. Without OpenGL ES the handles are the record's own fields.
struct DisplaySurface
{
    SurfaceShape shape;
    int api = kVeltoAPIOpenGLES3;
    bool allowScreenshot = false;
    void* veltoColorBuffer = nullptr;
    void* veltoDepthBuffer = nullptr;
    SurfaceRebuild lastRebuild;
    int systemBuilds = 0;
};

class DisplayConnection
{
public:
    explicit DisplayConnection(ios::ScreenRecord* screen, const DisplayGLES* gl = nullptr,
                               const DisplayMetal* metal = nullptr);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    ios::ScreenRecord* GetScreen() const { return m_Screen; }
    // The screen's size in pixels.
    float GetScreenWidth() const { return m_ScreenW; }
    float GetScreenHeight() const { return m_ScreenH; }
    bool HasView() const { return m_HasView; }
    DisplaySurface* GetSurface() const { return m_Surface.get(); }
    // The OpenGL ES objects behind the record, when the display was built with them.
    DisplaySurfaceGLES* GetSurfaceGLES() const { return m_GLES.get(); }
    // The Metal record, when the display renders with Metal.
    DisplaySurfaceMTL* GetSurfaceMTL() const { return m_MTL.get(); }

    void CreateView();
    void UpdateScreenSize();
    // Creates the record when missing.
    void InitRendering(int api);
    SurfaceRebuild RecreateSurface(const RenderingSurfaceParams& params, bool supportsMSAA);
    // Stores a size to apply after the next present.
    void RequestRenderingResolution(int width, int height);
    bool IsRecreatePending() const { return m_NeedRecreateSurface; }
    void Present(bool supportsMSAA);
    // Destroys the OpenGL ES objects, wrappers and context before the contexts go; the record forgets
    // its buffers.
    void ReleaseGLES();

private:
    ios::ScreenRecord* m_Screen;
    const DisplayGLES* m_GL;
    std::unique_ptr<DisplaySurfaceGLES> m_GLES;
    const DisplayMetal* m_Metal;
    std::unique_ptr<DisplaySurfaceMTL> m_MTL;
    bool m_HasView = false;
    bool m_NeedRecreateSurface = false;
    int m_RequestedW = -1;
    int m_RequestedH = -1;
    float m_ScreenW = 0.0f;
    float m_ScreenH = 0.0f;
    std::unique_ptr<DisplaySurface> m_Surface;
};

class DisplayManager
{
public:
    // Registers every listed screen, or the main one alone when none is listed.
    // With `metal` (and the Metal API) every display renders through a Metal layer of its own.
    DisplayManager(IDisplayEngine& engine, const std::vector<ios::ScreenRecord*>& listed, ios::ScreenRecord* main,
                   int api = kVeltoAPIOpenGLES3, bool supportsMSAA = true, const DisplayMetal* metal = nullptr);

    int DisplayCount() const { return int(m_Connections.size()); }
    DisplayConnection* GetMainDisplay() const { return m_Main; }
    DisplayConnection* GetDisplay(const void* screen) const;
    bool IsDisplayAvailable(const void* screen) const { return GetDisplay(screen) != nullptr; }
    // The screens in registration order (main first).
    std::vector<ios::ScreenRecord*> GetScreens() const;

    // Displays registered from now on build OpenGL ES surfaces with their own contexts (null: records
    // only). The manager keeps the pointer.
    void SetGLES(const DisplayGLES* gl) { m_GL = gl; }
    // Every display lets its OpenGL ES objects go (the engine stops rendering into them first), and
    // later ones are records only.
    void ReleaseGLES();

    void ScreenDidConnect(ios::ScreenRecord* screen);
    void ScreenDidDisconnect(ios::ScreenRecord* screen);
    void Present();
    // The frame on Metal: the main display starts the engine's frame, every display acquires its
    // drawable as the engine begins, and at the end lets it go before the frame is committed. On OpenGL
    // ES the main display's buffers become the default target.
    void PrepareFrameRendering();
    void StartFrameRendering();
    void TeardownRendering();

    // The engine's queries. A screen without a connection answers 0 and null.
    void GetSystemResolution(const void* screen, int* width, int* height);
    void GetRenderingBuffers(const void* screen, void** color, void** depth);
    void SetRenderingResolution(const void* screen, int width, int height);

private:
    void Register(ios::ScreenRecord* screen);
    // Builds the view and a system-size surface when missing.
    void InitializeDisplay(DisplayConnection& connection);

    IDisplayEngine& m_Engine;
    const DisplayGLES* m_GL = nullptr;
    const DisplayMetal* m_Metal = nullptr;
    int m_API;
    bool m_SupportsMSAA;
    std::vector<std::unique_ptr<DisplayConnection>> m_Connections;
    DisplayConnection* m_Main = nullptr;
};
