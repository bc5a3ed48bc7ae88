#pragma once

#include "app/orvexapp.h"

#include <QTemporaryDir>
#include <QtTest>

// Test main for classes that need the real application object: gives the single-instance layer a
// private runtime folder, so tests never meet a running viewer or each other.
#define ORVEX_APP_TEST_MAIN(TestObject)                                              \
    int main(int argc, char *argv[])                                                 \
    {                                                                                \
        Q_INIT_RESOURCE(qml);                                                        \
        QTemporaryDir runtimeDir;                                                    \
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toUtf8());                      \
        OrvexApp app(argc, argv);                                                    \
        TestObject test;                                                             \
        return QTest::qExec(&test, argc, argv);                                      \
    }
