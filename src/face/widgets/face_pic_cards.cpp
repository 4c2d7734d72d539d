#include "face/widgets/face_pic_cards.h"

#include "face/requests/face_operate_obj.h"
#include "face/widgets/face_widget_util.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

FacePickCard::FacePickCard(const QJsonObject &record, const QString &title, QWidget *parent)
    : QFrame(parent), m_record(record)
{
    setObjectName(QStringLiteral("facePicCard"));
    setFixedSize(kWidth, kHeight);
    // Its own colours: readable on the light and the dark skins alike.
    setStyleSheet(
        QStringLiteral("#facePicCard { background: #ffffff; border: 1px solid #b8c4cc; }"
                       "#facePicCard QCheckBox { color: #202428; }"
                       // The skin's ticked green alone is too pale on the white card: a dark rim.
                       "#facePicCard QCheckBox::indicator:checked { width: 14px; height: 14px;"
                       " border: 1px solid #1b5e2c; border-radius: 2px; background-color: #3fb55e; }"));
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    m_picture = new FacePicView(this);
    m_picture->setFixedSize(kWidth - 10, 114);
    m_picture->setPicture(facewidgets::pictureOf(record));
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("cardCheck"));
    m_check->setFocusPolicy(Qt::NoFocus);
    // A title's first line goes beside the box, the rest below it.
    const QString first = title.section(QLatin1Char('\n'), 0, 0);
    const QString rest = title.section(QLatin1Char('\n'), 1);
    // Measured in the fonts the texts are shown in (the skin's), so a time that fits is not cut.
    m_check->ensurePolished();
    m_check->setText(m_check->fontMetrics().elidedText(first, Qt::ElideRight, kWidth - 30));
    m_check->setToolTip(QString(title).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    m_check->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(m_picture);
    layout->addWidget(m_check);
    if (!rest.isEmpty()) {
        auto *below = new QLabel(this);
        below->setObjectName(QStringLiteral("cardDetail"));
        below->setStyleSheet(QStringLiteral("color: #202428; border: none; background: transparent;"));
        below->ensurePolished();
        below->setText(below->fontMetrics().elidedText(rest, Qt::ElideRight, kWidth - 10));
        layout->addWidget(below);
    }
    layout->addStretch();
    connect(m_check, &QCheckBox::clicked, this, &FacePickCard::toggled);
}

void FacePickCard::mouseReleaseEvent(QMouseEvent *event)
{
    // A click on the picture picks the card as a click on its box does.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos())) {
        m_check->toggle();
        emit toggled(m_check->isChecked());
    }
    QFrame::mouseReleaseEvent(event);
}

bool FacePickCard::isChecked() const
{
    return m_check->isChecked();
}

void FacePickCard::setChecked(bool checked)
{
    m_check->setChecked(checked);
}

FacePickGrid::FacePickGrid(int columns, QWidget *parent) : QWidget(parent), m_columns(std::max(0, columns)) {}

void FacePickGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_columns == 0)
        relayout();
}

QString FacePickGrid::recordKey(const QJsonObject &record)
{
    for (const char *key : {"UUId", "Id"}) {
        const QJsonValue v = record.value(QLatin1String(key));
        if (v.isString() && !v.toString().isEmpty())
            return QLatin1String(key) + QLatin1Char(':') + v.toString();
        if (v.isDouble() || (v.isString() && !v.toString().isEmpty()))
            return QLatin1String(key) + QLatin1Char(':') + QString::number(FaceOperateObj::idValue(v));
    }
    return QString();
}

void FacePickGrid::setRecords(const QList<QJsonObject> &records, bool checked)
{
    qDeleteAll(m_cards);
    m_cards.clear();
    addRecords(records, checked);
}

void FacePickGrid::addRecords(const QList<QJsonObject> &records, bool checked)
{
    for (const QJsonObject &record : records) {
        auto *card = new FacePickCard(record, m_titleMaker ? m_titleMaker(record) : QString(), this);
        card->setChecked(checked);
        connect(card, &FacePickCard::toggled, this, [this, card](bool on) {
            const int index = m_cards.indexOf(card);
            if (index >= 0)
                emit cardToggled(index, on, card->record());
        });
        m_cards << card;
    }
    relayout();
}

QList<QJsonObject> FacePickGrid::records(bool checkedOnly) const
{
    QList<QJsonObject> list;
    for (FacePickCard *card : m_cards)
        if (!checkedOnly || card->isChecked())
            list << card->record();
    return list;
}

int FacePickGrid::checkedCount() const
{
    int n = 0;
    for (FacePickCard *card : m_cards)
        n += card->isChecked() ? 1 : 0;
    return n;
}

void FacePickGrid::setAllChecked(bool checked)
{
    for (FacePickCard *card : m_cards)
        card->setChecked(checked);
}

void FacePickGrid::removeChecked()
{
    for (int i = m_cards.size() - 1; i >= 0; --i) {
        if (m_cards.at(i)->isChecked())
            delete m_cards.takeAt(i);
    }
    relayout();
}

void FacePickGrid::removeRecord(const QJsonObject &record)
{
    const QString key = recordKey(record);
    if (key.isEmpty())
        return;
    for (int i = m_cards.size() - 1; i >= 0; --i) {
        if (recordKey(m_cards.at(i)->record()) == key)
            delete m_cards.takeAt(i);
    }
    relayout();
}

bool FacePickGrid::containsRecord(const QJsonObject &record) const
{
    const QString key = recordKey(record);
    if (key.isEmpty())
        return false;
    for (FacePickCard *card : m_cards)
        if (recordKey(card->record()) == key)
            return true;
    return false;
}

void FacePickGrid::filterByTitle(const QString &text)
{
    m_filter = text;
    relayout();
}

void FacePickGrid::relayout()
{
    // Cards have one size: they are placed by hand, row by row, and the grid asks for the room.
    constexpr int kMargin = 4, kSpacing = 6;
    // Grids without a fixed column count take as many columns as their width holds.
    const int columns =
        m_columns > 0 ? m_columns
                      : std::max(1, (width() - 2 * kMargin + kSpacing) / (FacePickCard::kWidth + kSpacing));
    int at = 0;
    int columnsUsed = 0;
    for (FacePickCard *card : m_cards) {
        const bool shown =
            m_filter.isEmpty() || card->checkBox()->toolTip().contains(m_filter, Qt::CaseInsensitive);
        card->setVisible(shown);
        if (!shown)
            continue;
        const int row = at / columns, column = at % columns;
        card->move(kMargin + column * (card->width() + kSpacing),
                   kMargin + row * (card->height() + kSpacing));
        columnsUsed = std::max(columnsUsed, column + 1);
        ++at;
    }
    const int rows = (at + columns - 1) / columns;
    setMinimumSize(m_columns > 0 ? 2 * kMargin + columnsUsed * (FacePickCard::kWidth + kSpacing) : 0,
                   2 * kMargin + rows * (FacePickCard::kHeight + kSpacing));
    updateGeometry();
}
