Shader "A" { }
