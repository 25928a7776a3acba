Shader "A" {
#error missing line break