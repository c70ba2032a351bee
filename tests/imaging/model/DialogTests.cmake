# Dialog and hint windows of the image model.
tolvane_test(imaging_dialog_tests QT
  SOURCES
    FindHandleTest.cpp
    HintTest.cpp
    PaletteDialogTest.cpp
    WindowCentringTest.cpp
  LIBS imaging Qt6::Test
  LABELS window)
