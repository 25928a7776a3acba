Shader "Blocks" {
  SubShader {
    Pass {
      Material { Diffuse (1,1,1,1) Ambient [_Amb] Specular (0.5,0.5,0.5) Emission (0,0,0,0) Shininess 0.7 }
      Fog { Mode Exp2 Color (0.1, 0.2, 0.3, 1) Density 0.05 Range 10, [_FogEnd] }
      Stencil {
        Ref 2 ReadMask 15 WriteMask [_WM]
        Comp Equal Pass Replace Fail Zero ZFail IncrWrap
        CompFront Less PassFront Keep FailFront DecrSat ZFailFront Invert
        CompBack [_CB] PassBack IncrSat FailBack DecrWrap ZFailBack [_ZFB]
      }
    }
    Pass { Fog { Mode Off } }
    Pass { Fog { Mode Global Color [_FogCol] } }
  }
}
