// Shared precompiled header for non-GUI targets: Qt Core/Sql/Network/Xml and std only.
#pragma once
#ifdef __cplusplus
#include <QtCore>
#include <QtSql>
#include <QtNetwork>
#include <QtXml>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>
#endif
