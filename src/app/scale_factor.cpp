#include "scale_factor.h"

#include <QList>

bool scaleFactorFromArguments(int argc, const char *const *argv, QByteArray *text, double *value)
{
    if (argc != 2)
        return false;
    const QList<QByteArray> parts = QByteArray(argv[1]).split(':');
    if (parts.size() < 2)
        return false;
    // A text that is no number reads as 0 and so never applies.
    const double x = static_cast<double>(parts.at(1).toFloat());
    if (!(x > 1.1 || (x >= 0.1 && x <= 0.8)))
        return false;
    *text = parts.at(1);
    *value = x;
    return true;
}
