Shader "Tags" {
  SubShader {
    Tags { "Queue" = "Geometry" "RenderType" = "Opaque" "queue" = "Overlay" }
    Pass {
      Tags { "QUEUE" = "Transparent" LightMode = ForwardBase }
    }
    GrabPass { Tags { "Queue" = "Background" "Queue" = "Later" } Name "grab" "_First" "_GrabTexture" }
  }
}
