Shader "State" {
  SubShader {
    Pass { ZTest Greater ZWrite Off Cull Back AlphaTest GEqual 0.5 }
    Pass { ZTest On AlphaTest On [_Cutoff] ZWrite [_ZWrite] Cull [_Cull] }
    Pass { ZTest Off AlphaTest Off Cull Off ColorMask Off AlphaToMask On }
    Pass { ColorMask RGB Offset -1, [_Units] Lighting On SeparateSpecular On }
    Pass { ColorMask a LOD 150.9 GpuProgramID 7 }
    Pass { ColorMask 0 Color (1, 0.5, [_Green]) ColorMaterial AmbientAndDiffuse }
    Pass { ColorMask [_Mask] Color [_TintColor] ColorMaterial Emission ZTest [_ZTest] }
  }
}
