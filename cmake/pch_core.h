// Shared precompiled header for targets without widgets: Qt Core and std only.
#pragma once
#ifdef __cplusplus
#include <QtCore>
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
