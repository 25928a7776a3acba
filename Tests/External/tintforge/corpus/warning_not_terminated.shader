Shader "A" {
#warning
}
