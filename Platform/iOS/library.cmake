# The platform's digest (MD5) comes from OpenSSL's libcrypto.
pkg_check_modules(IOS_CRYPTO REQUIRED IMPORTED_TARGET libcrypto)
set(LIB_DEPS PkgConfig::IOS_CRYPTO)
# The URL connection runs over libcurl.
pkg_check_modules(IOS_CURL REQUIRED IMPORTED_TARGET libcurl)
list(APPEND LIB_DEPS PkgConfig::IOS_CURL)
