// Installs the shader module's answer to the camera-effect services (render textures and materials for
// image filters, the blit and the light pre-pass).
#pragma once

void RegisterShaderCameraEffectServices();
