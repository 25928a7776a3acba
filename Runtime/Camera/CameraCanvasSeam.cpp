// The installed canvas geometry emitter of cameras rendered on demand.
#include "Runtime/Camera/CameraCanvasSeam.h"

namespace
{
CameraCanvasGeometryEmitter s_CanvasGeometryEmitter = nullptr;
}

void SetCameraCanvasGeometryEmitter(CameraCanvasGeometryEmitter emitter)
{
    s_CanvasGeometryEmitter = emitter;
}

CameraCanvasGeometryEmitter GetCameraCanvasGeometryEmitter()
{
    return s_CanvasGeometryEmitter;
}
