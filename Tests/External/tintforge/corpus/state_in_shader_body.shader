Shader "A" {
  Cull Off
  SubShader { Pass { } }
}
