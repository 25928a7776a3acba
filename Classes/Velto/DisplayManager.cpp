/*
 * Keeps one connection per screen and builds each screen's surface on demand, with Metal, with
 * OpenGL ES or as a bare record. Engine queries go through InitializeDisplay, which creates the
 * view and surface the first time a screen is asked about. Whichever backend does the work, its
 * shape and buffer handles are copied into the DisplaySurface record, and the queries read only
 * that record. New sizes for secondary displays wait in the connection until its next Present,
 * while the main display's go to the engine. Before a display's buffers are destroyed on
 * disconnect or GLES release, the engine is told to stop using them.
 */
#include "Classes/Velto/DisplayManager.h"

#include <algorithm>

// The screen is read at once, so it must not be null; DisplayManager::Register filters null out.
// Bounds of 375 by 667 at scale 2 give 750 by 1334 pixels. The screen, GL and Metal pointers are
// borrowed and have to outlive the connection.
DisplayConnection::DisplayConnection(ios::ScreenRecord* screen, const DisplayGLES* gl, const DisplayMetal* metal)
    : m_Screen(screen), m_GL(gl), m_Metal(metal)
{
    m_ScreenW = screen->bounds.width * screen->scale;
    m_ScreenH = screen->bounds.height * screen->scale;
}

DisplayConnection::~DisplayConnection()
{
    ReleaseGLES();
    if (m_MTL != nullptr)
        DestroySurfaceMTL(*m_MTL, *m_Metal->engine);
}

void DisplayConnection::ReleaseGLES()
{
    if (m_GLES != nullptr)
    {
        // The surface goes before its context because deleting GL objects needs that context
        // current. The whole record is then reset, so it no longer hands out handles to destroyed
        // buffers.
        DestroySurfaceGLES(*m_GLES, *m_GL->engine);
        m_GL->contexts->DestroyContext(m_GLES->context);
        m_GLES.reset();
        if (m_Surface != nullptr)
            *m_Surface = DisplaySurface();
    }
    // Cleared even when no surface was built, so a later RecreateSurface cannot start a new OpenGL
    // ES one.
    m_GL = nullptr;
}

void DisplayConnection::CreateView()
{
    if (m_HasView)
        return;
    m_HasView = true;
    UpdateScreenSize();
}

void DisplayConnection::UpdateScreenSize()
{
    m_ScreenW = m_Screen->bounds.width * m_Screen->scale;
    m_ScreenH = m_Screen->bounds.height * m_Screen->scale;
}

void DisplayConnection::InitRendering(int api)
{
    if (m_Surface != nullptr)
        return;
    m_Surface = std::make_unique<DisplaySurface>();
    m_Surface->api = api;
}

SurfaceRebuild DisplayConnection::RecreateSurface(const RenderingSurfaceParams& params, bool supportsMSAA)
{
    // An existing record keeps its API, since InitRendering returns early for it; a missing one is
    // created for OpenGL ES 3.
    InitRendering(m_Surface != nullptr ? m_Surface->api : kVeltoAPIOpenGLES3);
    // The bounds or scale may have changed since the last build, so the pixel size is read again
    // before it is used.
    UpdateScreenSize();
    DisplaySurface& surface = *m_Surface;
    if (surface.api == kVeltoAPIMetal && m_Metal != nullptr && m_Metal->device != nullptr && m_Metal->engine != nullptr)
    {
        // The backend object is made once and kept, so later calls rebuild only the parts that the
        // new parameters affect.
        if (m_MTL == nullptr)
        {
            // The display's view brings its own layer.
            m_MTL = std::make_unique<DisplaySurfaceMTL>();
            InitSurfaceMTL(*m_MTL, NSRef<CAMetalLayer>::Adopt(new CAMetalLayer()).get(), m_Metal->device);
        }
        const SurfaceRebuild rebuild = RecreateSurfaceMTL(*m_MTL, params, m_ScreenW, m_ScreenH, *m_Metal->engine);
        // The backend's shape is the working copy. The record has to be refreshed after each
        // rebuild, because the wrapper handles may have been replaced.
        surface.shape = m_MTL->shape;
        surface.lastRebuild = rebuild;
        surface.systemBuilds += rebuild.system ? 1 : 0;
        surface.veltoColorBuffer = m_MTL->veltoColorBuffer;
        surface.veltoDepthBuffer = m_MTL->veltoDepthBuffer;
        return rebuild;
    }
    if (m_GL != nullptr && m_GL->contexts != nullptr && m_GL->engine != nullptr)
    {
        if (m_GLES == nullptr)
        {
            m_GLES = std::make_unique<DisplaySurfaceGLES>();
            m_GLES->api = surface.api;
            m_GLES->contexts = m_GL->contexts;
            // The context is created once per display and destroyed in ReleaseGLES.
            m_GLES->context = m_GL->contexts->CreateContext();
        }
        const SurfaceRebuild rebuild = RecreateSurfaceGLES(*m_GLES, params, m_ScreenW, m_ScreenH, m_GL->caps, *m_GL->engine);
        surface.shape = m_GLES->shape;
        surface.lastRebuild = rebuild;
        surface.systemBuilds += rebuild.system ? 1 : 0;
        surface.veltoColorBuffer = m_GLES->veltoColorBuffer;
        surface.veltoDepthBuffer = m_GLES->veltoDepthBuffer;
        return rebuild;
    }
    // Only this path uses the caller's supportsMSAA; the OpenGL ES path takes the answer from its
    // capabilities. The record's own shape is changed directly, as there is no backend copy.
    const SurfaceRebuild rebuild = ApplySurfaceParams(surface.shape, params, m_ScreenW, m_ScreenH, supportsMSAA);
    surface.lastRebuild = rebuild;
    surface.systemBuilds += rebuild.system ? 1 : 0;
    // Without GL objects of its own the record's fields stand for the engine's colour and depth wrappers.
    if (rebuild.wrappers)
    {
        surface.veltoColorBuffer = &surface.shape;
        surface.veltoDepthBuffer = &surface.lastRebuild;
    }
    return rebuild;
}

void DisplayConnection::RequestRenderingResolution(int width, int height)
{
    m_RequestedW = width;
    m_RequestedH = height;
    m_NeedRecreateSurface = true;
}

void DisplayConnection::Present(bool supportsMSAA)
{
    // A display holds at most the surfaces its backends built, so a bare record skips both blocks
    // and goes straight to the pending size.
    if (m_GLES != nullptr)
        PreparePresentGLES(*m_GLES, m_GL->caps, *m_GL->engine);
    if (m_MTL != nullptr)
    {
        PreparePresentMTL(*m_MTL, *m_Metal->engine);
        PresentMTL(*m_MTL, *m_Metal->engine);
    }
    // A requested size is applied only after the frame has been handed over, so the buffers just
    // presented are not replaced halfway through.
    if (m_Surface == nullptr || !m_NeedRecreateSurface)
        return;
    RenderingSurfaceParams params;
    // Everything but the size is carried over from the current shape, so a resolution request
    // leaves the sample count and formats as they were.
    params.msaaSamples = m_Surface->shape.msaaSamples;
    params.renderW = m_RequestedW;
    params.renderH = m_RequestedH;
    params.use32bitColor = m_Surface->shape.use32bitColor;
    params.use24bitDepth = m_Surface->shape.use24bitDepth;
    params.useCVTextureCache = m_Surface->shape.useCVTextureCache;
    RecreateSurface(params, supportsMSAA);
    // The request is overwritten with the size the rebuild settled on, which may differ from the
    // one asked for.
    m_RequestedW = int(m_Surface->shape.targetW);
    m_RequestedH = int(m_Surface->shape.targetH);
    m_NeedRecreateSurface = false;
}

DisplayManager::DisplayManager(IDisplayEngine& engine, const std::vector<ios::ScreenRecord*>& listed,
                               ios::ScreenRecord* main, int api, bool supportsMSAA, const DisplayMetal* metal)
    : m_Engine(engine), m_Metal(metal), m_API(api), m_SupportsMSAA(supportsMSAA)
{
    if (listed.empty())
        Register(main);
    for (ios::ScreenRecord* screen : listed)
        Register(screen);
    // The result is null when the main screen is null or absent from a non-empty list;
    // PrepareFrameRendering checks for that.
    m_Main = GetDisplay(main);
}

DisplayConnection* DisplayManager::GetDisplay(const void* screen) const
{
    for (const auto& connection : m_Connections)
        if (connection->GetScreen() == screen)
            return connection.get();
    return nullptr;
}

std::vector<ios::ScreenRecord*> DisplayManager::GetScreens() const
{
    std::vector<ios::ScreenRecord*> screens;
    for (const auto& connection : m_Connections)
        screens.push_back(connection->GetScreen());
    return screens;
}

void DisplayManager::Register(ios::ScreenRecord* screen)
{
    // Null and already registered screens are ignored, so a screen listed at start and announced
    // again later still has one connection.
    if (screen == nullptr || GetDisplay(screen) != nullptr)
        return;
    // Connections live behind unique_ptr, so m_Main and pointers from GetDisplay stay valid when
    // the vector grows.
    m_Connections.push_back(std::make_unique<DisplayConnection>(screen, m_GL, m_Metal));
}

void DisplayManager::ScreenDidConnect(ios::ScreenRecord* screen)
{
    Register(screen);
    m_Engine.UpdateDisplayList();
}

void DisplayManager::ScreenDidDisconnect(ios::ScreenRecord* screen)
{
    auto found = std::find_if(m_Connections.begin(), m_Connections.end(),
                              [screen](const auto& connection) { return connection->GetScreen() == screen; });
    // The main display is kept even if its screen disconnects, because m_Main points at it for the
    // manager's whole life.
    if (found == m_Connections.end() || found->get() == m_Main)
        return;
    // The engine must drop the buffers before erase runs the connection's destructor, which
    // destroys them. The display list is updated last, so the engine no longer finds the screen
    // there.
    if (const DisplaySurface* surface = (*found)->GetSurface())
        m_Engine.DisableRenderBuffers(surface->veltoColorBuffer, surface->veltoDepthBuffer);
    m_Connections.erase(found);
    m_Engine.UpdateDisplayList();
}

void DisplayManager::ReleaseGLES()
{
    for (const auto& connection : m_Connections)
    {
        // The handles are read first, since the connection's ReleaseGLES resets the record.
        // Displays without an OpenGL ES surface keep their buffers.
        const DisplaySurface* surface = connection->GetSurface();
        if (connection->GetSurfaceGLES() != nullptr && surface != nullptr)
            m_Engine.DisableRenderBuffers(surface->veltoColorBuffer, surface->veltoDepthBuffer);
        connection->ReleaseGLES();
    }
    m_GL = nullptr;
}

void DisplayManager::Present()
{
    for (const auto& connection : m_Connections)
        connection->Present(m_SupportsMSAA);
}

void DisplayManager::PrepareFrameRendering()
{
    if (m_Main == nullptr)
        return;
    if (DisplaySurfaceMTL* surface = m_Main->GetSurfaceMTL())
        PrepareFrameRenderingMTL(*surface, *m_Metal->engine);
    else if (DisplaySurfaceGLES* gles = m_Main->GetSurfaceGLES())
        PrepareFrameRenderingGLES(*gles, *m_GL->engine);
}

void DisplayManager::StartFrameRendering()
{
    for (const auto& connection : m_Connections)
        if (DisplaySurfaceMTL* surface = connection->GetSurfaceMTL())
            PrepareRenderingMTL(*surface, *m_Metal->engine);
}

void DisplayManager::TeardownRendering()
{
    bool metal = false;
    for (const auto& connection : m_Connections)
        if (DisplaySurfaceMTL* surface = connection->GetSurfaceMTL())
        {
            TeardownRenderingMTL(*surface);
            metal = true;
        }
    // The frame-wide teardown runs once, after every display has let its own part go, and not at
    // all when no display uses Metal.
    if (metal)
        TeardownFrameRenderingMTL(*m_Metal->engine);
}

void DisplayManager::InitializeDisplay(DisplayConnection& connection)
{
    connection.CreateView();
    const DisplaySurface* surface = connection.GetSurface();
    // This makes repeated queries cheap: once a system surface exists, nothing is rebuilt and the
    // current resolution is kept.
    if (surface != nullptr && surface->shape.hasSystemSurface)
        return;
    connection.InitRendering(m_API);
    RenderingSurfaceParams params;
    params.msaaSamples = 0;
    // A render size of -1 by -1 asks for the system size.
    params.renderW = -1;
    params.renderH = -1;
    params.use32bitColor = m_Engine.Use32bitDisplayBuffer();
    params.use24bitDepth = m_Engine.Use24bitDepthBuffer();
    connection.RecreateSurface(params, m_SupportsMSAA);
}

void DisplayManager::GetSystemResolution(const void* screen, int* width, int* height)
{
    // A query is not a plain read, as the first one for a screen builds its surface. Either output
    // pointer may be null.
    DisplayConnection* connection = GetDisplay(screen);
    if (connection != nullptr)
        InitializeDisplay(*connection);
    const DisplaySurface* surface = connection != nullptr ? connection->GetSurface() : nullptr;
    if (width != nullptr)
        *width = surface != nullptr ? int(surface->shape.systemW) : 0;
    if (height != nullptr)
        *height = surface != nullptr ? int(surface->shape.systemH) : 0;
}

void DisplayManager::GetRenderingBuffers(const void* screen, void** color, void** depth)
{
    DisplayConnection* connection = GetDisplay(screen);
    if (connection != nullptr)
        InitializeDisplay(*connection);
    const DisplaySurface* surface = connection != nullptr ? connection->GetSurface() : nullptr;
    if (color != nullptr)
        *color = surface != nullptr ? surface->veltoColorBuffer : nullptr;
    if (depth != nullptr)
        *depth = surface != nullptr ? surface->veltoDepthBuffer : nullptr;
}

void DisplayManager::SetRenderingResolution(const void* screen, int width, int height)
{
    DisplayConnection* connection = GetDisplay(screen);
    if (connection == nullptr)
        return;
    // The record must exist before a size is stored, because Present returns early without one and
    // the request would stay pending.
    InitializeDisplay(*connection);
    if (connection == m_Main)
        m_Engine.RequestRenderingResolution(width, height);
    else
        connection->RequestRenderingResolution(width, height);
}
