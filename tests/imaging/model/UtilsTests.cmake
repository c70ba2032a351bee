# Utilities, containers, metadata lists and dialog words of the image model.
tolvane_test(imaging_utils_tests
  SOURCES
    CieLabTest.cpp
    ContainersTest.cpp
    DirectoriesTest.cpp
    GeometryTest.cpp
    MsgWordsTest.cpp
    RKIPTCInfoListTest.cpp
    RKListTest.cpp
    RKMarkerListTest.cpp
    SmallUtilsTest.cpp
    StringStreamingTest.cpp
    SystemQueriesTest.cpp
    ViewParamsTest.cpp
  LIBS imaging
  LABELS fast)

# IPTC exchanged with exiftool through JPEG files.
tolvane_test(imaging_iptc_exiftool_tests QT
  SOURCES IPTCExifToolTest.cpp
  LIBS imaging
  LABELS slow)

# Drawing on framework bitmaps.
tolvane_test(imaging_drawing_tests QT
  SOURCES DrawDibTest.cpp DrawingUtilsTest.cpp
  LIBS imaging
  LABELS fast)
