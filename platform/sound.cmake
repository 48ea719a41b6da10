# Sound cues (option /B) through ALSA: a library of its own, so that only
# what links it needs libasound.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)

add_library(zelto_sound STATIC ${CMAKE_CURRENT_LIST_DIR}/sound_alsa.cpp)
target_link_libraries(zelto_sound PUBLIC zelto_platform PRIVATE PkgConfig::ALSA Threads::Threads)
