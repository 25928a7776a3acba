# The platform's digest (MD5) comes from OpenSSL's libcrypto; the bundle's Info.plist is read and
# written with libplist.
pkg_check_modules(IOS_CRYPTO REQUIRED IMPORTED_TARGET libcrypto)
pkg_check_modules(IOS_PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
set(LIB_DEPS PkgConfig::IOS_CRYPTO PkgConfig::IOS_PLIST)
# The URL connection runs over libcurl.
pkg_check_modules(IOS_CURL REQUIRED IMPORTED_TARGET libcurl)
list(APPEND LIB_DEPS PkgConfig::IOS_CURL)
# The media layer probes and decodes movie files with libavformat, libavcodec and libswscale.
pkg_check_modules(IOS_MEDIA REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
list(APPEND LIB_DEPS PkgConfig::IOS_MEDIA)
