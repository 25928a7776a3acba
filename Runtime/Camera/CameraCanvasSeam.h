// The camera's seam to the UI canvas: a camera rendered on demand hands itself to the canvas module, which
// emits the geometry of the canvases that camera shows. The canvas module installs the emitter; without it
// nothing is emitted.
#pragma once

class Camera;

typedef void (*CameraCanvasGeometryEmitter)(Camera& camera);
void SetCameraCanvasGeometryEmitter(CameraCanvasGeometryEmitter emitter);
CameraCanvasGeometryEmitter GetCameraCanvasGeometryEmitter();
