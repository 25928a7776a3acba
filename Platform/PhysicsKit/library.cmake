# The physics kit runs over Bullet; its headers never show Bullet types.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
set(LIB_DEPS PkgConfig::BULLET)
