Shader "A" {
  SubShader {
#line 1 2
  Pass { }
  Cull Off
  }
}
