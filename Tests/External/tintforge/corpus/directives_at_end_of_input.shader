Shader "A" { }
#warning end
#line 3