// Installs the shader module's answer to the render-materials interface (and removes it at clean-up).
#pragma once

void RegisterShaderRenderMaterials();
void UnregisterShaderRenderMaterials();
