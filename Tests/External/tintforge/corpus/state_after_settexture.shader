Shader "A" {
  SubShader {
    Pass {
      SetTexture [_MainTex]
      ZWrite Off
    }
  }
}
