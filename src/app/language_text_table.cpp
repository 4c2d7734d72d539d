#include "language_text_table.h"

#include <QFile>
#include <QXmlStreamReader>

#include <memory>

namespace {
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
}

QString textById(int id)
{
    const auto &t = table();
    return t ? t->text(id) : QString();
}
