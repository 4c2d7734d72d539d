/*
 * Rates a text by its length and its mix of characters and shows the result as one, two or three
 * coloured segments. The slot takes the whole text on a change, stores the level from rate() and
 * repaints all three segments, so nothing depends on the earlier level.
 */
#include "users/widget_cipher_strength.h"

#include <QHBoxLayout>
#include <QRegularExpression>

namespace {
// The selector matches by object name, so a segment takes these colours only while it carries the
// name Widget_Password_Level.
const char kWeak[] = "QWidget#Widget_Password_Level{ background-color:rgb(228,51,51);  border-radius: 10px;}";
const char kMedium[] =
    "QWidget#Widget_Password_Level{ background-color:rgb(255,210,55);  border-radius: 10px;}";
const char kStrong[] =
    "QWidget#Widget_Password_Level{ background-color:rgb(80,198,100);  border-radius: 10px;}";
const char kEmpty[] =
    "QWidget#Widget_Password_Level{ background-color:rgb(231,233,234);  border-radius: 10px;}";
}  // namespace

Widget_CipherStrength::Widget_CipherStrength(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            layout->addSpacing(4);
        m_segments[i] = new QWidget(this);
        m_segments[i]->setObjectName(tr("Widget_Password_Level"));
        m_segments[i]->setAttribute(Qt::WA_StyledBackground, true);
        m_segments[i]->setMinimumWidth(40);
        m_segments[i]->setFixedHeight(10);
        m_segments[i]->setStyleSheet(QLatin1String(kEmpty));
        layout->addWidget(m_segments[i]);
    }
}

// Under 8 characters the mix does not count: "Abc1!" is Weak. From 8 on, "abcdefgh" has one class
// and is Weak, "abcdefg1" has two and is Medium, "Abcdefg1" has three and is Strong.
Widget_CipherStrength::Level Widget_CipherStrength::rate(const QString &text)
{
    if (text.isEmpty())
        return None;
    if (text.size() < 8)
        return Weak;
    // Static, so the patterns are built once. The last one takes whatever is no ASCII letter or
    // digit, so a space or an accented letter counts there.
    static const QRegularExpression kClasses[] = {QRegularExpression(QStringLiteral("[A-Z]+")),
                                                  QRegularExpression(QStringLiteral("([a-z]+)")),
                                                  QRegularExpression(QStringLiteral("((\\d+))")),
                                                  QRegularExpression(QStringLiteral("([^A-Za-z0-9]+)"))};
    int classes = 0;
    for (const QRegularExpression &re : kClasses)
        classes += re.match(text).hasMatch() ? 1 : 0;
    if (classes >= 3)
        return Strong;
    return classes == 2 ? Medium : Weak;
}

void Widget_CipherStrength::onPasswordEditTextChange(QString text)
{
    m_level = rate(text);
    // Starting from empty makes segments go grey again when the level falls.
    const char *sheets[3] = {kEmpty, kEmpty, kEmpty};
    switch (m_level) {
        case Weak:
            sheets[0] = kWeak;
            break;
        case Medium:
            sheets[0] = sheets[1] = kMedium;
            break;
        case Strong:
            sheets[0] = sheets[1] = sheets[2] = kStrong;
            break;
        case None:
            break;
    }
    for (int i = 0; i < 3; ++i)
        m_segments[i]->setStyleSheet(QLatin1String(sheets[i]));
}
