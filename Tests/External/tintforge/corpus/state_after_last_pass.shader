Shader "A" {
  SubShader {
    Pass { }
    Cull Off
  }
}
