Shader "A" {
  SubShader {
  }
}
