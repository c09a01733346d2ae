// Precompiled headers of the test programs.
#pragma once
#ifdef __cplusplus
#include <QtCore>
#include <QtGui>
#include <QtTest>
#include <QtWidgets>
#endif
