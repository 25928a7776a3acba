// IGraphicsHelper: what a graphics back end needs of the graphics module's drawing helpers (a clear drawn
// as a quad inside an open render pass). The graphics module answers it; until it registers, such clears
// are dropped.
#pragma once

class IGraphicsHelper
{
public:
    virtual ~IGraphicsHelper() {}
    // Clear flags: 1 colour, 2 depth, 4 stencil.
    virtual void ClearByDrawingQuad(unsigned clearFlags, const float color[4], float depth, int stencil) = 0;
};

IGraphicsHelper* GetIGraphicsHelper();
void SetIGraphicsHelper(IGraphicsHelper* helper);
