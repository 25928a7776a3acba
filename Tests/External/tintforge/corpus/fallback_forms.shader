Shader "Fallbacks" {
  Fallback "First"
  Category {
    Fallback "Second", 2
    Dependency "BaseShader" = "Other/Base"
    SubShader { Pass { } }
    CustomEditor "MyEditor"
  }
  Dependency "Extra" = "Other/Extra"
  Fallback Off
}
