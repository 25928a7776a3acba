# The audio kit decodes with libsndfile and plays through OpenAL Soft.
pkg_check_modules(AUDIOKIT_DEPS REQUIRED IMPORTED_TARGET openal sndfile)
set(LIB_DEPS PkgConfig::AUDIOKIT_DEPS Threads::Threads)
