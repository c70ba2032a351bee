# Dialog windows of the image model.
tolvane_test(imaging_dialog_tests QT
  SOURCES WindowCentringTest.cpp
  LIBS imaging
  LABELS window)
