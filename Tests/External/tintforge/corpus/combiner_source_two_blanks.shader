Shader "A" {
  SubShader { Pass {
    SetTexture [_A] { Combine Previous Alpha }
    SetTexture [_B] { Combine Previous  Alpha }
  } }
}
