Shader "A" {
  Properties {
    _MainTex ("Base", 2D) = "white"
    _Color ("Color", Color) = (1,1,1,1)
  }
}
