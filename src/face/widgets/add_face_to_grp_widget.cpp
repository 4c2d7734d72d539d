#include "face/widgets/add_face_to_grp_widget.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "device/device_iteminfo.h"
#include "widgets/dialog_base.h"
#include "widgets/kxxp_combo_box.h"

#include <QPushButton>
#include <QVBoxLayout>

AddFaceToGrpWidget::AddFaceToGrpWidget(DeviceIteminfo *device, QWidget *parent)
    : Widget_DialogBase(parent), m_pDevice(device)
{
    setObjectName(QStringLiteral("AddFaceToGrpWidget"));
    resize(280, 170);
    setMinimumSize(280, 170);
    setMaximumWidth(500);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(14);
    layout->setContentsMargins(15, 50, 15, 60);
    m_ComGrp = new KXXPComboBox(this);
    m_ComGrp->setObjectName(QStringLiteral("m_ComGrp"));
    m_BtnAdd = new QPushButton(textById(Text::Add), this);
    m_BtnAdd->setObjectName(QStringLiteral("m_BtnAdd"));
    layout->addWidget(m_ComGrp);
    layout->addWidget(m_BtnAdd);

    if (device) {
        // The device keeps its groups by id, so they come in ascending id.
        for (auto it = device->faceGroups.cbegin(); it != device->faceGroups.cend(); ++it) {
            const QString name = it.value().value(QStringLiteral("Name")).toString();
            if (name == QLatin1String("Stranger") || it.key() == 4)
                continue;
            m_ComGrp->addItem(name, QVariant::fromValue<qlonglong>(it.key()));
        }
    }
    // Without a group there is nothing to add to: no group 0 picked by accident.
    m_BtnAdd->setEnabled(m_ComGrp->count() > 0);
    connect(m_BtnAdd, &QPushButton::clicked, this, [this] {
        if (m_ComGrp->currentIndex() < 0)
            return;
        m_SelGroupId = m_ComGrp->currentData().toLongLong();
        emit doneRequest(1, nullptr);
    });
}

qint64 AddFaceToGrpWidget::pickGroup(DeviceIteminfo *device)
{
    auto *body = new AddFaceToGrpWidget(device);
    Dialog_Base frame(body, textById(Text::Add));
    return frame.exec() == 1 ? body->selectedGroup() : -1;
}
