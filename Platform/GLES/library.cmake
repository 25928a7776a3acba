# The OpenGL ES layer: EGL for the headless context (entry points come from eglGetProcAddress, so
# libGLESv2 is not linked), SDL2 for the windowed path.
pkg_check_modules(VELTO_EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(VELTO_SDL2 REQUIRED IMPORTED_TARGET sdl2)
set(LIB_DEPS PkgConfig::VELTO_EGL PkgConfig::VELTO_SDL2)
