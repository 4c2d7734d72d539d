#include "face/widgets/kx_attributes_widget.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

namespace {

struct BoxSpec {
    const char *name;
    Text::Id text;
};

struct RowSpec {
    Text::Id title;
    const char *allName;
    QList<BoxSpec> boxes;
};

}  // namespace

KXAttributesWidget::KXAttributesWidget(QWidget *parent) : QWidget(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("KXAttributesWidget"));
    // The skin gives it the ground of a pop-up.
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(400, 293);
    const QList<RowSpec> rows{
        {Text::Gender, "m_CheGenderAll", {{"m_CheMale", Text::Male}, {"m_CheFemale", Text::Female}}},
        {Text::Age_1464,
         "m_CheAgeAll",
         {{"m_CheUnder18", Text::Under18},
          {"m_Che1825", Text::T1825},
          {"m_Che2630", Text::T2630},
          {"m_Che3135", Text::T3135},
          {"m_Che3640", Text::T3640},
          {"m_Che4150", Text::T4150},
          {"m_CheOn51", Text::T51AndOver}}},
        {Text::Mask, "m_CheMaskAll", {{"m_CheNoMask", Text::None}, {"m_CheExistMask", Text::Yes_1478}}},
        {Text::Glasses,
         "m_CheGlassesAll",
         {{"m_CheNoGlasses", Text::None}, {"m_CheExistGlasses", Text::Yes_1478}}},
        {Text::Expression,
         "m_CheExpressAll",
         {{"m_CheExpress", Text::Calm}, {"m_CheSmile", Text::Smile}, {"m_CheLaugh", Text::Laugh}}}};
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    int gridRow = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const RowSpec &spec = rows.at(r);
        auto *title = new QLabel(textById(spec.title), this);
        title->setObjectName(r == 0 ? QStringLiteral("label") : QStringLiteral("label_%1").arg(r + 1));
        grid->addWidget(title, gridRow, 0);
        auto *all = new QCheckBox(textById(Text::All_1468), this);
        all->setObjectName(QLatin1String(spec.allName));
        all->setTristate(true);
        grid->addWidget(all, gridRow, 1);
        m_allBoxes << all;
        connect(all, &QCheckBox::clicked, this, [this, r] { allClicked(r); });
        QList<QCheckBox *> boxes;
        for (int i = 0; i < spec.boxes.size(); ++i) {
            auto *box = new QCheckBox(textById(spec.boxes.at(i).text), this);
            box->setObjectName(QLatin1String(spec.boxes.at(i).name));
            grid->addWidget(box, gridRow + i / 3, 2 + i % 3);
            connect(box, &QCheckBox::clicked, this, [this, r] { boxClicked(r); });
            boxes << box;
        }
        m_rows << boxes;
        gridRow += (int(spec.boxes.size()) + 2) / 3;
    }
}

void KXAttributesWidget::allClicked(int row)
{
    QCheckBox *all = m_allBoxes.at(row);
    Qt::CheckState state = all->checkState();
    if (state == Qt::PartiallyChecked) {
        const QSignalBlocker block(all);
        all->setCheckState(Qt::Checked);
        state = Qt::Checked;
    }
    for (QCheckBox *box : m_rows.at(row))
        box->setChecked(state == Qt::Checked);
}

void KXAttributesWidget::boxClicked(int row)
{
    int checked = 0;
    for (QCheckBox *box : m_rows.at(row))
        checked += box->isChecked() ? 1 : 0;
    QCheckBox *all = m_allBoxes.at(row);
    const QSignalBlocker block(all);
    all->setCheckState(checked == 0                       ? Qt::Unchecked
                       : checked == m_rows.at(row).size() ? Qt::Checked
                                                          : Qt::PartiallyChecked);
}

void KXAttributesWidget::checkedAttributes(QJsonArray &gender, QJsonArray &age, QJsonArray &mask,
                                           QJsonArray &glasses, QJsonArray &expression) const
{
    QJsonArray *out[] = {&gender, &age, &mask, &glasses, &expression};
    for (int r = 0; r < m_rows.size() && r < 5; ++r)
        for (int i = 0; i < m_rows.at(r).size(); ++i)
            if (m_rows.at(r).at(i)->isChecked())
                out[r]->append(i);
}
