// Precompiled headers of the editor's layers without widgets (core, models, map).
#pragma once
#ifdef __cplusplus
#include <QtCore>
#include <QtGui>
#include <map>
#include <memory>
#include <string>
#include <vector>
#endif
