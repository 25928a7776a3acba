Shader "Combiners" {
  SubShader {
    Pass {
      SetTexture [_MainTex]
      SetTexture [_Detail] { Combine Texture * Primary Double }
      SetTexture [_Second] { Combine Texture, Previous }
      SetTexture [_Third] { ConstantColor (1, 0, 0, 0.5) Combine Previous + Texture Quad, Constant Alpha }
      SetTexture [_Fourth] { Combine One - Texture Alpha + - Primary Matrix [_TexMatrix] }
      SetTexture [_Fifth] { Combine Previous - Texture }
      SetTexture [_Sixth] { Combine Texture Dot3 Primary }
      SetTexture [_Seventh] { Combine Texture Dot3RGBA Primary }
      SetTexture [_Eighth] { Combine Texture Lerp (Texture Alpha) Previous }
      SetTexture [_Ninth] { Combine Texture * Constant + Previous }
      SetTexture [_Tenth] { Combine Texture * Constant + - Previous }
      SetTexture [_Eleventh] { Combine Texture * Constant - Previous }
    }
  }
}
