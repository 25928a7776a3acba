# The polygon tessellator: Mesa's GLU tessellator behind our facade.
pkg_check_modules(VELTO_GLU REQUIRED IMPORTED_TARGET glu)
set(LIB_DEPS PkgConfig::VELTO_GLU)
