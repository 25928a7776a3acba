Shader "A" {
  /* never closed

