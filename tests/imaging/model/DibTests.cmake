# DIB sections, work rasters, DIB and video-frame copying, masks, raster exchange, the
# image store and the tiled raster.
tolvane_test(imaging_dib_tests QT
  SOURCES
    DibCopyTest.cpp
    DibDrawTest.cpp
    DibInputTest.cpp
    DibRasterTest.cpp
    MaskDrawingTest.cpp
    MaskTest.cpp
    RasterExchangeTest.cpp
    VirtualBitmapTest.cpp
    VideoFramesTest.cpp
    VirtualDIBListTest.cpp
  LIBS imaging
  LABELS fast)

# Packed DIBs and video frames against PIL, ImageMagick, ffmpeg and numpy.
add_executable(dib_tool DibTool.cpp)
target_link_libraries(dib_tool PRIVATE imaging Qt6::Gui)
add_test(NAME dib_outside_tools
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/check_dib_tools.py $<TARGET_FILE:dib_tool>)
set_tests_properties(dib_outside_tools PROPERTIES LABELS slow)

# Rows of half a gigabyte: slow, and a gigabyte of memory at their peak.
tolvane_test(imaging_wide_row_tests QT
  SOURCES WideRowExchangeTest.cpp
  LIBS imaging
  LABELS slow)
