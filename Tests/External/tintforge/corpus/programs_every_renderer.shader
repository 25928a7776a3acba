// renderer 11
Shader "AllKept" {
  SubShader {
    Pass {
      Program "vp" {
        SubProgram "gles " { "a" }
        SubProgram "gles3 " { "b" }
        SubProgram "metal " { "c" }
      }
    }
  }
}
