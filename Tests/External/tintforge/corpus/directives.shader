Shader "Directives" {
  // a comment with ZWrite Off
  /* a block
     /* nested */ still comment
 */
#warning check this
#error broken here
#line 40
  SubShader {
    Pass { ZWrite Off }
  }
  #warning   late one
}
