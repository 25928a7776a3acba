Shader "A" { SubShader { Pass { } } $ }
