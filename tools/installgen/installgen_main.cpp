// kx_installgen database <schema.sql> <out.db>
// kx_installgen language <texts.tsv> <out.xml>
// kx_installgen sound <out.wav>
// kx_installgen textids <texts.tsv> <out.h>
// Each output is written to a temporary file and renamed into place, so a failed run leaves no
// half-written file that a later build would take as up to date.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QXmlStreamWriter>

#include <cmath>
#include <cstdio>

namespace {

// Returns 1 so that a caller can print and leave with one statement; main passes the value on as
// the exit status.
int fail(const QString &message)
{
    std::fprintf(stderr, "kx_installgen: %s\n", qPrintable(message));
    return 1;
}

// Splits the schema into statements at ";" outside quotes and comments; a trigger body ends at "END;".
QStringList splitStatements(const QString &sql)
{
    QStringList statements;
    QString current;
    // Null outside quotes, otherwise the character that closes the open quote. Only that character
    // ends it, so semicolons and comment marks inside are plain text.
    QChar quote;
    bool lineComment = false;
    bool blockComment = false;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
        if (lineComment) {
            if (c == '\n')
                lineComment = false;
            continue;
        }
        if (blockComment) {
            if (c == '*' && next == '/') {
                // The extra step passes the slash, which would otherwise land in the statement.
                blockComment = false;
                ++i;
            }
            continue;
        }
        if (!quote.isNull()) {
            current += c;
            // A doubled quote needs no case of its own: in 'it''s' the second quote closes the
            // text and the third opens it again, with nothing between them that could split.
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == '-' && next == '-') {
            lineComment = true;
            continue;
        }
        if (c == '/' && next == '*') {
            blockComment = true;
            ++i;
            continue;
        }
        if (c == '\'' || c == '"' || c == '`') {
            quote = c;
            current += c;
            continue;
        }
        if (c == '[') {
            quote = ']';
            current += c;
            continue;
        }
        if (c == ';') {
            // Whitespace is collapsed only to look at the statement's shape: literals keep theirs.
            const QString shape = current.simplified();
            const QString text = current.trimmed();
            // Comments are already dropped here, so one placed before the statement can't hide its
            // first words.
            const bool trigger = shape.startsWith("CREATE TRIGGER", Qt::CaseInsensitive) ||
                                 shape.startsWith("CREATE TEMP TRIGGER", Qt::CaseInsensitive);
            // In "CREATE TRIGGER t ... BEGIN DELETE FROM a; END;" the first semicolon follows
            // "FROM a" and is kept as text; the second follows END and closes the statement.
            if (trigger && !shape.endsWith("END", Qt::CaseInsensitive)) {
                current += c;
                continue;
            }
            // A stray ";;" yields no empty statement.
            if (!text.isEmpty())
                statements << text;
            current.clear();
            continue;
        }
        current += c;
    }
    // The last statement may lack its semicolon.
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

// Runs the schema statement by statement against a temporary database and moves it to the output
// path only when all of them succeeded. The first error ends the loop and the temporary file is
// removed.
int buildDatabase(const QString &schemaPath, const QString &outPath)
{
    QFile schema(schemaPath);
    if (!schema.open(QIODevice::ReadOnly))
        return fail("cannot read " + schemaPath);
    const QStringList statements = splitStatements(QString::fromUtf8(schema.readAll()));
    QDir().mkpath(QFileInfo(outPath).absolutePath());
    const QString temp = outPath + ".tmp";
    // A database left by an interrupted run would still hold its tables, and the CREATE statements
    // would fail on them.
    QFile::remove(temp);
    QString error;
    {
        // The block around this handle and the query ends before removeDatabase, because Qt
        // requires that no object still uses a connection when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "kx_installgen");
        db.setDatabaseName(temp);
        if (!db.open()) {
            error = "cannot create " + temp + ": " + db.lastError().text();
        } else {
            QSqlQuery query(db);
            for (int i = 0; i < statements.size() && error.isEmpty(); ++i) {
                // The three strings go into one arg call, which fills their places in a single
                // pass, so a "%1" inside the SQL or the error text is not taken for a placeholder.
                if (!query.exec(statements.at(i)))
                    error = QString("statement %1 of %2 failed: %3\n  %4")
                                .arg(i + 1)
                                .arg(schemaPath, query.lastError().text(), statements.at(i));
            }
            // Releases the last statement so that the connection can close.
            query.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("kx_installgen");
    if (!error.isEmpty()) {
        QFile::remove(temp);
        return fail(error);
    }
    // QFile::rename refuses to replace an existing file, so the old output has to go first.
    QFile::remove(outPath);
    if (!QFile::rename(temp, outPath))
        return fail("cannot write " + outPath);
    return 0;
}

QString unescape(const QString &text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == '\\' && i + 1 < text.size()) {
            // Both characters are consumed together, so an escaped backslash followed by n gives a
            // backslash and an n, not a line break.
            const QChar n = text.at(++i);
            if (n == 'n')
                out += '\n';
            else if (n == 't')
                out += '\t';
            else if (n == '\\')
                out += '\\';
            else
                out += c, out += n;
            continue;
        }
        out += c;
    }
    return out;
}

// The texts of the table by id, and their ids in the order of the file; false after a message when
// the file cannot be read or a line is not "<id><TAB><text>".
bool failed(const QString &message)
{
    fail(message);
    return false;
}

// The texts are handed over only on success, but the order list is cleared at once and may be
// partly filled when this returns false.
bool readTexts(const QString &tsvPath, QMap<int, QString> *textsOut, QList<int> *fileOrder)
{
    QFile tsv(tsvPath);
    if (!tsv.open(QIODevice::ReadOnly))
        return failed("cannot read " + tsvPath);
    // The language file gets an element for each number up to the highest id, so this bound keeps
    // a mistyped id from inflating it.
    constexpr int kMaxId = 100000;
    QMap<int, QString> texts;
    QMap<int, int> lineOf;
    fileOrder->clear();
    const QList<QByteArray> lines = tsv.readAll().split('\n');
    for (int n = 0; n < lines.size(); ++n) {
        QString line = QString::fromUtf8(lines.at(n));
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        const int tab = line.indexOf('\t');
        bool ok = false;
        // A line without a tab, or with nothing before it, leaves ok false and fails the check
        // below.
        const int id = tab > 0 ? line.left(tab).trimmed().toInt(&ok) : -1;
        if (!ok || id < 0 || id > kMaxId)
            return failed(QString("%1:%2: expected <id><TAB><text> with an id from 0 to %3")
                              .arg(tsvPath)
                              .arg(n + 1)
                              .arg(kMaxId));
        // Only the first tab separates; later tabs and surrounding spaces belong to the text.
        const QString text = unescape(line.mid(tab + 1));
        // Repeating an id with the same text is allowed. The comparison is made after unescaping.
        if (texts.contains(id) && texts.value(id) != text)
            return failed(QString("%1:%2: id %3 already has another text (line %4)")
                              .arg(tsvPath)
                              .arg(n + 1)
                              .arg(id)
                              .arg(lineOf.value(id)));
        // A repeated id keeps the place of its first line, so it gets one constant, while the line
        // number kept for messages moves to the latest repeat.
        if (!texts.contains(id))
            fileOrder->append(id);
        texts.insert(id, text);
        lineOf.insert(id, n + 1);
    }
    *textsOut = texts;
    return true;
}

int buildLanguage(const QString &tsvPath, const QString &outPath)
{
    QMap<int, QString> texts;
    QList<int> order;
    // readTexts has already printed the reason.
    if (!readTexts(tsvPath, &texts, &order))
        return 1;
    QDir().mkpath(QFileInfo(outPath).absolutePath());
    // Nothing appears at the output path until commit; leaving earlier discards what was written.
    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly))
        return fail("cannot write " + outPath);
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement("texts");
    xml.writeAttribute("language", "ENU");
    // An empty map has no last key, and -1 makes the loop write nothing. With ids 0 and 3 the loop
    // writes four elements, and 1 and 2 are empty because value() returns an empty string for a
    // missing id.
    const int last = texts.isEmpty() ? -1 : texts.lastKey();
    // Ids are positions: every gap gets an empty element so later texts keep their ids.
    for (int id = 0; id <= last; ++id)
        xml.writeTextElement("string", texts.value(id));
    xml.writeEndElement();
    xml.writeEndDocument();
    // Write errors from the XML writer surface here, since commit fails if an earlier write did.
    if (!out.commit())
        return fail("cannot write " + outPath);
    return 0;
}

// The constant name of a text: its first words in CamelCase ("Wrong user or password." ->
// WrongUserOrPassword). A name already taken by a text earlier in the file gets the id appended, so
// appending a text never renames an existing one.
QString constantName(int id, const QString &text)
{
    constexpr int kMaxWords = 6;
    QString name;
    int words = 0;
    QString word;
    auto flush = [&]() {
        if (word.isEmpty())
            return;
        // Words past the sixth are counted but dropped. Only the first letter is changed, so
        // capitals inside a word survive.
        if (words < kMaxWords)
            name += word.left(1).toUpper() + word.mid(1);
        ++words;
        word.clear();
    };
    for (const QChar c : text) {
        // Any other character ends the word, including letters outside ASCII, but an apostrophe is
        // skipped: "Don't stop" gives DontStop.
        if (c.unicode() < 128 && c.isLetterOrNumber())
            word += c;
        else if (c != '\'')
            flush();
    }
    // The last word has no separator after it to flush it.
    flush();
    // A text without ASCII letters or digits is named by its id, such as Text12.
    if (name.isEmpty())
        return QString("Text%1").arg(id);
    // An identifier can't start with a digit, so "3 days" becomes T3Days.
    if (name.at(0).isDigit())
        name.prepend('T');
    return name;
}

int buildTextIds(const QString &tsvPath, const QString &outPath)
{
    QMap<int, QString> texts;
    QList<int> order;
    if (!readTexts(tsvPath, &texts, &order))
        return 1;
    // "Id" names the type and "NoText" the empty text, so a text of that name gets its id appended.
    QSet<QString> taken{QStringLiteral("Id"), QStringLiteral("NoText")};
    QString body;
    QString names;
    // File order decides who keeps the plain name: if id 5 and then id 3 both read "Cancel", the
    // constants are Cancel = 5 and Cancel_3 = 3.
    for (int id : order) {
        QString name = constantName(id, texts.value(id));
        if (taken.contains(name))
            name += QString("_%1").arg(id);
        taken.insert(name);
        QString shown = texts.value(id).left(90);
        // The text goes into a line comment of the generated header, where a line break would turn
        // the rest of it into code.
        shown.replace("*/", "* /").replace('\n', ' ');
        // The text is filled in last, so a "%1" inside it is not replaced by a later arg call.
        body += QString("    %1 = %2,  // %3\n").arg(name).arg(id).arg(shown);
        // Repeats each enumerator at namespace level, since a scoped enum would otherwise need
        // Text::Id:: before the name.
        names += QString("inline constexpr Id %1 = Id::%1;\n").arg(name);
    }
    QDir().mkpath(QFileInfo(outPath).absolutePath());
    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly))
        return fail("cannot write " + outPath);
    const QString header =
        "// Generated from the language table by kx_installgen: one constant per text id.\n"
        "#pragma once\n\n"
        "namespace Text {\n"
        "// A text's id. A scoped enum, so that no bare number is taken for a text: a text is named by\n"
        "// its constant (Text::Cancel), and a number read from outside becomes an id only through\n"
        "// Text::Id(n).\n"
        "enum class Id : int {\n"
        "    NoText = -1,  // no text: textById() gives \"\"\n" +
        body +
        "};\n\n"
        "inline constexpr Id NoText = Id::NoText;\n" +
        names + "}  // namespace Text\n";
    const QByteArray bytes = header.toUtf8();
    // The size is compared in UTF-8 bytes, not characters, and commit runs only after a complete
    // write.
    if (out.write(bytes) != bytes.size() || !out.commit())
        return fail("cannot write " + outPath);
    return 0;
}

// A short two-tone alarm: 16-bit mono PCM, 16 kHz, 1.2 s, alternating 880 Hz and 660 Hz every 150 ms.
int buildSound(const QString &outPath)
{
    constexpr int kRate = 16000;
    // 19200 samples, which makes 38400 bytes of PCM.
    constexpr int kSamples = kRate * 12 / 10;
    QByteArray pcm;
    pcm.reserve(kSamples * 2);
    for (int i = 0; i < kSamples; ++i) {
        const double t = double(i) / kRate;
        // Even slots of 150 ms take the high tone: at t = 0.2 the quotient 1.33 is cut to 1, which
        // is odd, so 660 Hz plays.
        const double freq = (int(t / 0.15) % 2 == 0) ? 880.0 : 660.0;
        // A linear ramp of 10 ms at both ends avoids a click: at t = 0.005 the factor is 0.5, and
        // in between it is capped at 1.
        const double fade = std::min(1.0, std::min(t, 1.2 - t) / 0.01);
        // The peak is about 14745, well inside the 16-bit range.
        const auto v = static_cast<qint16>(std::lround(0.45 * 32767 * fade * std::sin(2 * M_PI * freq * t)));
        // WAV samples are stored low byte first.
        pcm.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
    }
    auto le32 = [](quint32 v) {
        QByteArray b(4, 0);
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * i)) & 0xff);
        return b;
    };
    auto le16 = [](quint16 v) { return QByteArray(1, char(v & 0xff)) + QByteArray(1, char(v >> 8)); };
    QByteArray wav;
    // The RIFF size leaves out its own 8 bytes: 36 + 38400 = 38436 for a file of 38444 bytes.
    wav += "RIFF" + le32(36 + pcm.size()) + "WAVE";
    // In order: chunk length, PCM format, one channel, sample rate, bytes per second (32000),
    // bytes per sample frame and bits per sample. The rates must agree with the samples generated
    // above.
    wav += "fmt " + le32(16) + le16(1) + le16(1) + le32(kRate) + le32(kRate * 2) + le16(2) + le16(16);
    wav += "data" + le32(pcm.size()) + pcm;
    QDir().mkpath(QFileInfo(outPath).absolutePath());
    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(wav) != wav.size() || !out.commit())
        return fail("cannot write " + outPath);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    // Created first because Qt's SQL drivers need an application object.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The count includes the program name, so a missing or extra argument falls through to the
    // usage text and status 1.
    if (args.size() == 4 && args.at(1) == "database")
        return buildDatabase(args.at(2), args.at(3));
    if (args.size() == 4 && args.at(1) == "language")
        return buildLanguage(args.at(2), args.at(3));
    if (args.size() == 3 && args.at(1) == "sound")
        return buildSound(args.at(2));
    if (args.size() == 4 && args.at(1) == "textids")
        return buildTextIds(args.at(2), args.at(3));
    return fail(
        "usage: kx_installgen database <schema.sql> <out.db> | language <texts.tsv> <out.xml> | "
        "sound <out.wav> | textids <texts.tsv> <out.h>");
}
