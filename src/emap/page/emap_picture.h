#pragma once

#include "app/text_ids.h"

#include <QImage>
#include <QString>

// Map pictures: read with bounds, so that a file that is not a picture, or a picture too large to
// show, gives a clear message instead of eating the memory.
namespace emappicture {

constexpr int kMaxSide = 16384;
constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;
constexpr qint64 kMaxBytes = 256LL * 1024 * 1024;

enum class Check { Ok, Unreadable, NotAPicture, TooLarge };

// Looks at the file's header only.
Check check(const QString &path);
// The text id of a failed check's message, Text::NoText for Ok.
Text::Id messageId(Check result);
// The picture, or a null image when it cannot be read or is too large.
QImage load(const QString &path);

}  // namespace emappicture
