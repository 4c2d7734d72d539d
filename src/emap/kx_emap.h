#pragma once

#include <QObject>
#include <QString>

// One e-map: a picture of a site with the editor's last zoom and view rectangle. A row of TEmap.
class KXEmap : public QObject {
    Q_OBJECT
public:
    explicit KXEmap(QObject *parent = nullptr);
    KXEmap(const QString &name, const QString &path, QObject *parent = nullptr);
    // Copies the stored fields; the copy has no parent.
    KXEmap(const KXEmap &other);
    KXEmap &operator=(const KXEmap &other);

    qint64 ID = 0;
    QString Name;
    QString Path;
    double ZoomRate = 0;
    double CoordinateX = 0;
    double CoordinateY = 0;
    double Width = 0;
    double Height = 0;
};

// An object placed on a map: a channel hot spot (Type 0) or a hot region linking to another map
// (Type 1). A row of TEmapObject.
class KXEmapObject : public QObject {
    Q_OBJECT
public:
    enum ObjectType { ChannelSpot = 0, MapLink = 1 };

    explicit KXEmapObject(QObject *parent = nullptr);
    KXEmapObject(const KXEmapObject &other);
    KXEmapObject &operator=(const KXEmapObject &other);

    qint64 ID = 0;
    double CoordinateX = 0;
    double CoordinateY = 0;
    quint8 Type = ChannelSpot;
    qint64 EmapID = 0;
    qint64 ChannelID = -1;
    qint64 LinkMapID = -1;
    QString Name;
    // Colour names of the label text and its background.
    QString ColorName = QStringLiteral("Black");
    quint8 picType = 0;
    QString Reserve4 = QStringLiteral("White");
};
