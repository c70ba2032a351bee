# Colour quantisers, colour-depth conversion and pixel-format conversion.
tolvane_test(imaging_quantizer_tests QT
  SOURCES
    ColorDepthTest.cpp
    PixelFormatConversionTest.cpp
    QuantizerTest.cpp
  LIBS imaging
  LABELS fast)

# The neural quantiser against an independent port of its arithmetic in Python.
add_executable(quantizer_palette_dump QuantizerPaletteDump.cpp)
target_link_libraries(quantizer_palette_dump PRIVATE imaging)
add_test(NAME neural_quantizer_reference
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/neural_quantizer_reference.py
          $<TARGET_FILE:quantizer_palette_dump>)
set_tests_properties(neural_quantizer_reference PROPERTIES LABELS slow)
