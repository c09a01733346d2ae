// Precompiled headers of the test programs. QtTest stays out: its macros
// differ from one test folder to the next, which would void the header.
#pragma once
#ifdef __cplusplus
#include <QtCore>
#include <QtGui>
#include <QtWidgets>
#endif
