Shader
"Name
Over
Lines" {
  SubShader { Pass { } }
  Cull
}
