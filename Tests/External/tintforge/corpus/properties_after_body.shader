Shader "A" {
  SubShader { Pass { } }
  Properties { }
}
