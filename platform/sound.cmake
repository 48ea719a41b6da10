# Sound cues (option /B) through ALSA: a library of its own. libasound is not
# linked: the cues load it with dlopen when /B asks for sound, so its headers
# are all the build needs.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(ALSA REQUIRED alsa)

add_library(zelto_sound STATIC ${CMAKE_CURRENT_LIST_DIR}/sound_alsa.cpp)
target_include_directories(zelto_sound PRIVATE ${ALSA_INCLUDE_DIRS})
target_link_libraries(zelto_sound PUBLIC zelto_platform PRIVATE Threads::Threads ${CMAKE_DL_LIBS})
