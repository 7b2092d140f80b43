#pragma once

#include <QStandardPaths>
#include <QtTest>

// Skips the test when a program it needs is not installed, except under CI (the variable CI
// set), where every tool the tests need is installed by the project's scripts and a missing one
// is a failure, not a skip.
#define PA_REQUIRE_PROGRAM(program, package)                                                       \
    do {                                                                                           \
        if (QStandardPaths::findExecutable(QStringLiteral(program)).isEmpty()) {                   \
            if (qEnvironmentVariableIsSet("CI"))                                                   \
                QFAIL(program " (" package ") is not installed");                                  \
            QSKIP(program " (" package ") is not installed");                                      \
        }                                                                                          \
    } while (false)
