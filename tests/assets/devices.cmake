# The switch, lamp and battery drawings of the artwork generator.
ohm_add_test(test_devices_art
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_devices_art.cpp
          ${CMAKE_SOURCE_DIR}/tools/artgen/art_devices.cpp
          ${CMAKE_SOURCE_DIR}/tools/artgen/art_common.cpp
  LIBS ohm_bench)
