shader "Case" { SUBSHADER { pAsS { zwrite OFF cULL fRoNt } } }
