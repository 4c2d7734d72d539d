/*
 * Picks a P2P service type from the look of an identifier: by a prefix table with a fallback, or
 * for the login form by length alone. Both classifiers leave every output untouched for a text
 * with a dot, so callers must fill them in beforehand.
 */
#include "p2p_id_classifier.h"

#include "app/model_app_config.h"
#include "devicemgmt/device_editions.h"

namespace {

struct PrefixRule {
    const char *prefix;
    Qt::CaseSensitivity cs;
    bool shortOnly;  // only identifiers of fewer than 20 characters
    int type;
};

// Checked in order; the first match decides.
const PrefixRule kRules[] = {
    {"wq", Qt::CaseSensitive, false, 1},    {"PLU", Qt::CaseInsensitive, true, 4},
    {"DWF", Qt::CaseSensitive, false, 4},   {"YJQ", Qt::CaseSensitive, false, 4},
    {"KXV", Qt::CaseInsensitive, true, 5},  {"VZJ", Qt::CaseInsensitive, false, 9},
    {"MOZ", Qt::CaseInsensitive, false, 5}, {"jz", Qt::CaseSensitive, false, 1},
};

}  // namespace

int &p2pFallbackType()
{
    // The reference returned is to this one variable, so an assignment affects every later
    // classification.
    static int type = -1;
    return type;
}

void classifyP2pId(bool &isAddress, int &p2pType, int &port, const QString &, QString id)
{
    if (id.contains(QLatin1Char('.')))
        return;
    isAddress = false;
    for (const PrefixRule &rule : kRules) {
        // A PLU identifier of 20 characters skips its rule, matches no other and ends at the
        // fallback.
        if (rule.shortOnly && id.size() >= 20)
            continue;
        if (!id.startsWith(QLatin1String(rule.prefix), rule.cs))
            continue;
        p2pType = rule.type;
        // The jz rule gives type 1 too but leaves the port alone.
        if (qstrcmp(rule.prefix, "wq") == 0)
            port = 0;
        return;
    }
    // Zero is a valid override; only a negative value defers to the edition.
    p2pType =
        p2pFallbackType() >= 0 ? p2pFallbackType() : editionP2pFallbackType(Model_AppConfig::instance());
}

void classifyLoginP2pId(bool &isAddress, int &p2pType, int &, const QString &, QString id)
{
    if (id.contains(QLatin1Char('.')))
        return;
    isAddress = false;
    p2pType = (id.size() == 12 || id.size() == 20) ? 2 : 5;
}
