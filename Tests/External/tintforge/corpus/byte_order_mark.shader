Shader "Bom" { }
