# The title lettering, photograph, procedure sheet, circuit diagram and icon
# drawings of the artwork generator.
ohm_add_test(test_pages_art
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_pages_art.cpp
          ${CMAKE_SOURCE_DIR}/tools/artgen/art_pages.cpp
          ${CMAKE_SOURCE_DIR}/tools/artgen/art_common.cpp
          ${CMAKE_SOURCE_DIR}/tools/artgen/art_icon.cpp
  LIBS ohm_bench)
