// renderer 8
Shader "Programs" {
  SubShader {
    Pass {
      Program "vp" {
        SubProgram "gles " {
          Keywords { "SHADOWS_SCREEN" "MY_KEYWORD" }
          Bind "vertex" Vertex
          Bind "texcoord" TexCoord0
          Bind "mystery" Attr2
          Matrix 0 [glstate_matrix_mvp]
          Vector 4 [_MainTex_ST]
          "first text"
          "program text"
        }
        SubProgram "gles3 " {
          Keywords { "NEVER_REGISTERED_HERE" }
          Vector 1 [_Skipped]
          "skipped"
        }
        SubProgram {
          Float 0 [_F]
          Int 1 [_I]
          Vector 2 [_V3] 3
          ScalarInt 3 [_SI]
          VectorHalf 4 [_VH] 2
          ScalarBool 5 [_SB]
          VectorShort 6 [_VS] 4
          MatrixHalf 7 [_MH]
          Matrix 8 [_M3] 3
          MatrixHalf 9 [_MH2] 2
          ConstBuffer "$Globals" 128
          Vector 0 [_InBuffer]
          Matrix 16 [_InBufferMatrix]
          BindCB "$Globals" 0
          SetBuffer 2 [_Buf]
          SetTexture 0 [_MainTex] 2D 1
          SetTexture 3 [_Cube] CUBE
          SetTexture [_Auto] 3D
        }
      }
      Program "fp" { SubProgram "gles " { "fragment" } }
      Program "xp" { SubProgram "gles " { "unknown kind" } }
      Program "fp" { SubProgram "gles " { "second fragment" } }
    }
    Program "vp" { SubProgram "gles " { "outside a pass" } }
    Pass { }
  }
}
