#include "language_text_table.h"

#include "app/model_app_config.h"
#include "database/database_texts.h"

#include <QFile>
#include <QXmlStreamReader>

#include <memory>

namespace {
// Signal spies and queued signals name a text id by its type.
[[maybe_unused]] const int kTextIdMetaType = qRegisterMetaType<Text::Id>("Text::Id");

std::unique_ptr<LanguageTextTable> &table()
{
    // Never freed before exit: texts are read from every thread's widgets until the end.
    static std::unique_ptr<LanguageTextTable> instance;
    return instance;
}
}  // namespace

void LanguageTextTable::load(const QString &path)
{
    m_texts.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError())
            break;
        if (reader.isStartElement() && reader.name() == QLatin1String("string")) {
            const QString text = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (reader.hasError())
                break;
            m_texts << text;
        }
    }
}

void loadLanguageTable(const QString &path)
{
    auto fresh = std::make_unique<LanguageTextTable>();
    fresh->load(path);
    table() = std::move(fresh);
    setDatabaseTextLookup([](int id) { return textById(Text::Id(id)); });
}

QString textById(Text::Id id)
{
    const auto &t = table();
    return t ? t->text(int(id)) : QString();
}

QList<LanguageChoice> languageChoices()
{
    // Qt names its translations by locale: Italian is qt_it, Spanish qt_es, Ukrainian qt_uk; Qt has no
    // Greek translation, so Greek keeps Qt's English dialogs.
    static const QList<LanguageChoice> choices = {
        {0x1, "ENU", "/Language/ENU.xml", ""},
        {0x2, "CHS", "/Language/CHS.xml", "/qt_zh_CN.qm"},
        {0x4, "RUS", "/Language/RUS.xml", "/qt_ru.qm"},
        {0x8, "DEU", "/Language/DEU.xml", "/qt_de.qm"},
        {0x10, "UKA", "/Language/UKA.xml", "/qt_uk.qm"},
        {0x20, "ITA", "/Language/ITA.xml", "/qt_it.qm"},
        {0x40, "ELL", "/Language/ELL.xml", ""},
        {0x80, "PLK", "/Language/PLK.xml", "/qt_pl.qm"},
        {0x100, "FRA", "/Language/FRA.xml", "/qt_fr.qm"},
        {0x200, "ESN", "/Language/ESN.xml", "/qt_es.qm"},
        {0x800, "KOR", "/Language/KOR.xml", "/qt_ko.qm"},
        {0x1000, "TUR", "/Language/TUR.xml", ""},
        {0x2000, "PTB", "/Language/PTB.xml", ""},
        {0x4000, "PTG", "/Language/PTG.xml", ""},
        {0x8000, "HOL", "/Language/HOL.xml", ""},
        {0x10000, "CHT", "/Language/CHT_COM.xml", ""},
        {0x20000, "JPN", "/Language/JPN_VESMARO.xml", ""},
        {0x40000, "BRG", "/Language/BRG.xml", ""},
        {0x80000, "HUN", "/Language/HUN.xml", ""},
        {0x100000, "ARA", "/Language/ARAB_YJQ.xml", ""},
    };
    return choices;
}

namespace {

// Editions that report another code or use their own file for a language (null keeps the table's).
struct EditionLanguage {
    EditionFlag flag;
    uint bit;
    const char *code;
    const char *file;
};

const EditionLanguage kEditionLanguages[] = {
    // Reports Portugal's code while loading the Brazilian file.
    {EditionFlag::PortugalCode, 0x2000, "PTG", nullptr},
    {EditionFlag::OemPreset7, 0x2, nullptr, "/Language/CHS_OEM7.xml"},
    {EditionFlag::ChannelNameFromDevice, 0x8, nullptr, "/Language/DEU_OEM.xml"},
};

}  // namespace

LanguageChoice languageChoice(uint value, const Model_AppConfig &edition)
{
    LanguageChoice choice = languageChoice(value);
    for (const EditionLanguage &entry : kEditionLanguages) {
        if (entry.bit != choice.bit || !edition.editionFlag(entry.flag))
            continue;
        if (entry.code)
            choice.code = QLatin1String(entry.code);
        if (entry.file)
            choice.file = QLatin1String(entry.file);
    }
    return choice;
}

LanguageChoice languageChoice(uint value)
{
    const QList<LanguageChoice> choices = languageChoices();
    for (const LanguageChoice &choice : choices) {
        if (choice.bit == value)
            return choice;
    }
    return choices.first();
}
