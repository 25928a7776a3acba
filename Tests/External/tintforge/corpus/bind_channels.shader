Shader "Bind" {
  SubShader {
    BindChannels { Bind "Vertex", vertex }
    Pass {
      BindChannels {
        Bind "texcoord", texcoord0
        Bind "Color", normal
        Bind "tangent", texcoord1
        Bind "normal", Normal
        Bind "bogus", attr3
        Bind "bogus", texcoord
      }
    }
  }
}
