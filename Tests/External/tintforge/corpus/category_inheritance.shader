Shader "Inherit" {
  Category {
    Cull Front
    ZWrite Off
    SubShader {
      LOD 200
      Pass { }
      Blend One One
      Pass { Cull Off }
      Pass { }
    }
    SubShader {
      Pass { }
    }
  }
  SubShader {
    Pass { }
  }
}
