// What the test programs that run Qt include besides, with most of Qt's widget headers.
#ifndef TESTS_PRECOMPILED_QT_TEST_PRECOMPILED_H
#define TESTS_PRECOMPILED_QT_TEST_PRECOMPILED_H

#include "tests/precompiled/TestPrecompiled.h"

#include <QCoreApplication>
#include <QImage>
#include <QTimer>

#include "platform/ui/app/Forms.h"

#endif
