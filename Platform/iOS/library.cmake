# The platform's digest (MD5) comes from OpenSSL's libcrypto.
pkg_check_modules(IOS_CRYPTO REQUIRED IMPORTED_TARGET libcrypto)
set(LIB_DEPS PkgConfig::IOS_CRYPTO)
