// Precompiled headers of the editor's Qt code.
#pragma once
#ifdef __cplusplus
#include <QtCore>
#include <QtGui>
#include <QtWidgets>
#include <map>
#include <memory>
#include <string>
#include <vector>
#endif
