Shader "Blend" {
  SubShader {
    Pass { Blend SrcAlpha OneMinusSrcAlpha }
    Pass { Blend One One Blend Off }
    Pass { Blend DstColor Zero, SrcAlphaSaturate OneMinusDstAlpha BlendOp RevSub }
    Pass { Blend [_Src] [_Dst] BlendOp Max, LogicalOrInverted }
    Pass { Blend ConstantColor OneMinusConstantAlpha BlendOp [_Op] }
  }
}
