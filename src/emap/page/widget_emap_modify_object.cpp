#include "emap/page/widget_emap_modify_object.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "app/state_icons.h"
#include "emap/kx_emap.h"
#include "emap/page/emap_colours.h"
#include "widgets/kxxp_combo_box.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

Widget_emap_modify_object::Widget_emap_modify_object(const KXEmapObject *record, QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Widget_emap_modify_object"));
    setFixedSize(400, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(9, 9, 9, 9);
    auto *form = new QFormLayout;
    form->setObjectName(QStringLiteral("formLayout"));
    form->setVerticalSpacing(20);
    m_nameLabel = new QLabel(this);
    m_nameLabel->setObjectName(QStringLiteral("m_objectNamelable"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("m_objectname_edit"));
    m_linkLabel = new QLabel(this);
    m_linkLabel->setObjectName(QStringLiteral("m_linkLanle"));
    form->addRow(m_nameLabel, m_name);
    form->addRow(m_linkLabel);
    layout->addLayout(form);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    layout->addWidget(m_list);

    auto *colours = new QHBoxLayout;
    colours->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_colourLabel = new QLabel(this);
    m_colourLabel->setObjectName(QStringLiteral("m_colorLable"));
    m_textColour = new KXXPComboBox(this);
    m_textColour->setObjectName(QStringLiteral("m_comboBox"));
    m_textColour->setMinimumWidth(50);
    m_textColour->setMaximumWidth(120);
    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setObjectName(QStringLiteral("m_picLabel"));
    m_picture = new KXXPComboBox(this);
    m_picture->setObjectName(QStringLiteral("m_picComBox"));
    colours->addWidget(m_colourLabel);
    colours->addWidget(m_textColour);
    colours->addWidget(m_pictureLabel);
    colours->addWidget(m_picture);
    layout->addLayout(colours);

    auto *background = new QHBoxLayout;
    background->setObjectName(QStringLiteral("horizontalLayout_4"));
    background->setSpacing(6);
    background->setContentsMargins(0, 0, 0, 0);
    m_backgroundLabel = new QLabel(this);
    m_backgroundLabel->setObjectName(QStringLiteral("m_backgroundlabel"));
    m_backgroundLabel->setMinimumWidth(90);
    m_background = new KXXPComboBox(this);
    m_background->setObjectName(QStringLiteral("m_comboBoxBackGround"));
    m_background->setMinimumWidth(50);
    m_background->setMaximumWidth(120);
    background->addWidget(m_backgroundLabel);
    background->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    background->addWidget(m_background);
    layout->addLayout(background);

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addItem(new QSpacerItem(158, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_yes = new QPushButton(this);
    m_yes->setObjectName(QStringLiteral("pushButton"));
    m_yes->setFixedSize(75, 23);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("pushButton_2"));
    m_cancel->setMaximumSize(75, 23);
    buttons->addWidget(m_yes);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    fillColorBoxes();
    showObject(record);
    // Connected only now: filling the dialog announces nothing.
    connect(m_textColour, &QComboBox::currentTextChanged, this, &Widget_emap_modify_object::textColorChange);
    connect(m_background, &QComboBox::currentTextChanged, this,
            &Widget_emap_modify_object::backGroundColorChange);
    connect(m_name, &QLineEdit::textEdited, this, &Widget_emap_modify_object::objectNameChange);
    connect(m_yes, &QPushButton::clicked, this, &Widget_emap_modify_object::yes);
    connect(m_cancel, &QPushButton::clicked, this, &Widget_emap_modify_object::cancel);
    connect(m_picture, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Widget_emap_modify_object::picTypeChange);
    m_yes->setText(textById(Text::OK));
    m_cancel->setText(textById(Text::Cancel));
}

void Widget_emap_modify_object::fillColorBoxes()
{
    int count = 0;
    const emapcolours::Colour *rows = emapcolours::propertyRows(&count);
    for (KXXPComboBox *box : {m_textColour, m_background}) {
        for (int i = 0; i < count; ++i)
            box->addItem(QIcon(), textById(rows[i].textId), rows[i].icon);
        for (int i = 0; i < count; ++i)
            box->setItemIcon(i, stateicons::emapColorIcon(rows[i].icon));
    }
    m_picture->addItem(QIcon(pngResourcePath(QStringLiteral("emap/emap-hotspot"))), QString());
    m_picture->addItem(QIcon(pngResourcePath(QStringLiteral("emap/emap-hotspot_ball"))), QString());
}

void Widget_emap_modify_object::showObject(const KXEmapObject *record)
{
    m_pictureLabel->hide();
    m_picture->hide();
    if (!record)
        return;
    if (record->Type == KXEmapObject::ChannelSpot) {
        m_nameLabel->setText(textById(Text::CameraName));
        m_linkLabel->setText(textById(Text::CameraOnTheMap));
        m_colourLabel->setText(textById(Text::TextColour));
        m_backgroundLabel->setText(textById(Text::BackgroundColour));
        m_pictureLabel->setText(textById(Text::Icon));
        m_name->setText(record->Name);
        m_pictureLabel->show();
        m_picture->show();
    } else if (record->Type == KXEmapObject::MapLink) {
        m_nameLabel->setText(textById(Text::HotRegionName));
        m_linkLabel->setText(textById(Text::LinkedMap));
        m_colourLabel->setText(textById(Text::TextColour_1222));
        m_backgroundLabel->setText(textById(Text::BackgroundColour));
        m_name->setText(record->Name);
    }
    int count = 0;
    const emapcolours::Colour *rows = emapcolours::propertyRows(&count);
    auto rowOf = [&](const QString &name) {
        for (int i = 0; i < count; ++i) {
            if (name.compare(QLatin1String(rows[i].name), Qt::CaseInsensitive) == 0)
                return i;
        }
        return 0;
    };
    m_textColour->setCurrentIndex(rowOf(record->ColorName));
    m_background->setCurrentIndex(rowOf(record->Reserve4));
    m_picture->setCurrentIndex(record->picType != 0 ? 1 : 0);
    auto *item = new QListWidgetItem(record->Name, m_list);
    item->setFlags(item->flags() | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    item->setSizeHint(QSize(item->sizeHint().width(), 20));
}

QString Widget_emap_modify_object::editedName() const
{
    return m_name->text();
}

static QString colourNameAt(int row)
{
    int count = 0;
    const emapcolours::Colour *rows = emapcolours::propertyRows(&count);
    return row >= 0 && row < count ? QString::fromLatin1(rows[row].name) : QString();
}

QString Widget_emap_modify_object::textColorName() const
{
    return colourNameAt(m_textColour->currentIndex());
}

QString Widget_emap_modify_object::backgroundColorName() const
{
    return colourNameAt(m_background->currentIndex());
}

void Widget_emap_modify_object::yes()
{
    emit doneRequest(0, nullptr);
}

void Widget_emap_modify_object::cancel()
{
    emit doneRequest(-1, nullptr);
}
