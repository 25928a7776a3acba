Shader "Passes" {
  SubShader {
    Pass { Name "ForwardBase" }
    UsePass "Other/Shader/FORWARDbase"
    GrabPass { }
    Pass { Name "shadow_Caster9" }
  }
}
