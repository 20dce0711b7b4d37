#include "programtest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

QString testProgram()
{
    const QString other = qEnvironmentVariable("TAVIK_PROGRAM");
    return other.isEmpty() ? QStringLiteral(TAVIK_BUILD_PROGRAM) : other;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
