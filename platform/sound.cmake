# Sound cues (option /B) through ALSA, as a library of its own so that only
# what links it needs libasound.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)

# The core's glob over platform/*.cpp and the unit tests' glob over
# tests/*.cpp pick up the sound sources too; they are built here only.
get_target_property(_zelto_core_sources zelto_core SOURCES)
list(REMOVE_ITEM _zelto_core_sources ${CMAKE_CURRENT_LIST_DIR}/sound_alsa.cpp)
set_property(TARGET zelto_core PROPERTY SOURCES ${_zelto_core_sources})
if(TARGET unit_tests)
  get_target_property(_zelto_unit_sources unit_tests SOURCES)
  list(REMOVE_ITEM _zelto_unit_sources ${CMAKE_SOURCE_DIR}/tests/sound_test.cpp)
  set_property(TARGET unit_tests PROPERTY SOURCES ${_zelto_unit_sources})
endif()

add_library(zelto_sound STATIC ${CMAKE_CURRENT_LIST_DIR}/sound_alsa.cpp)
target_include_directories(zelto_sound PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(zelto_sound PRIVATE PkgConfig::ALSA Threads::Threads)

if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_executable(sound_tests ${CMAKE_SOURCE_DIR}/tests/sound_test.cpp)
  target_link_libraries(sound_tests PRIVATE zelto_sound GTest::gtest GTest::gtest_main Threads::Threads)
  gtest_discover_tests(sound_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit TIMEOUT 60)
endif()
