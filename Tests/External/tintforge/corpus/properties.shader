Shader "Props" {
  Properties {
    _Color ("Main Color", Color) = (1,0,0)
    [HideInInspector] [perrendererdata] [Gamma] _Tint ("Tint", Color) = (0.5, 0.25, 1, 0.5)
    _Vec ("Vector", Vector) = (1,2,3,4)
    _FloatVec ("Float as vector", Float) = (1,2,3,4)
    _Scale ("Scale", Float) = -2.5
    _Count ("Count", Int) = 3
    _Gloss ("Gloss", Range(0, 5)) = 2
    _Tilt ("Tilt", Range(-2, 8)) = 1
    _Cube ("Reflection", Cube) = "" { TexGen CubeReflect }
    _Detail ("Detail", 2D) = "gray" { 3D Matrix [_DetailMatrix] LightmapMode }
    _MainTex ("Base (RGB)", 2D) = "white" { }
    _Rect ("Rect", Rect) = "black" {}
    _Volume ("Volume", 3D) = "white" {}
    _Anything ("Any", Any) = "" {}
  }
}
