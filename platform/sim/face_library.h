#pragma once

// The face library an AI device keeps: groups, persons with their fields, head picture, further
// pictures and feature words, and the face database file that backs it up. It answers the face
// requests of the face parameter channel ("AI_..." messages) and bounds everything a client can
// make it hold or send.

#include "face_snapshots.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVector>

#include <cstdint>

namespace kxsim {

struct FaceGroup {
    qint64 id = 0;
    QString name;
    int policy = 0;
    int detectType = 0;
};

struct FaceExtra {
    qint64 id = 0;
    QByteArray picture;  // JPEG bytes
};

struct FacePerson {
    qint64 id = 0;
    qint64 group = 0;
    QJsonObject fields;  // "Name", "Sex", "Age", "Nation", "Country", "NativePlace", "IdCode", ...
    QByteArray picture;  // JPEG bytes of the head picture
    QVector<FaceExtra> extras;
};

struct FaceLibrary {
    static constexpr int kMaxChunk = 2048000;
    static constexpr qint64 kMaxDatabase = 64 * 1024 * 1024;
    static constexpr int kMaxIdsPerRequest = 200;
    static constexpr int kMaxPictureBytes = 2 * 1024 * 1024;
    static constexpr int kMaxPersons = 10000;
    static constexpr int kMaxExtras = 10;

    bool enabled = false;
    QVector<FaceGroup> groups;
    QVector<FacePerson> persons;
    qint64 nextId = 1;
    // The faces its channels snapped.
    SnapshotStore snapshots;
    // The database file of the last backup start; chunks are read from it.
    QByteArray backupFile;
    // An import under way: what the client announced and what arrived so far.
    bool importing = false;
    qint64 importSize = 0;
    QString importMd5;
    QByteArray importData;

    // The reply to one request ({"msgType", "data"}); an empty object for a request that is not a
    // face request (the caller answers it otherwise).
    QJsonObject answer(const QJsonObject &request);
    // The data of the answers to the extra pictures' requests (get, add, delete) and to the
    // database's backup and import steps.
    QJsonObject extraFaces(const QString &type, const QJsonObject &data);
    QJsonObject maintainDatabase(const QJsonObject &data);

    // The database file: every group and person with pictures, as compact JSON text.
    QByteArray databaseFile() const;
    // Replaces the library with a database file's; false (library unchanged) for a bad file.
    bool loadDatabaseFile(const QByteArray &file);

    const FacePerson *person(qint64 id) const;
    const FaceGroup *group(qint64 id) const;
    QVector<qint64> personIds(const QVector<qint64> &groups) const;

    // A distinct, recognisable face picture for a seed (JPEG), the same for the same seed.
    static QByteArray generatedPicture(qint64 seed);
    // The upper-case hexadecimal MD5 of bytes.
    static QString md5Text(const QByteArray &bytes);
};

// A 64-bit identifier as a JSON value that faceJsonText writes with every digit, and read back.
QJsonValue faceIdJson(qint64 id);
qint64 faceIdOf(const QJsonValue &value);

// Reads a device's "faces" object of the world file (see sim_world.cpp) for a device of
// channelCount channels.
void parseFaceLibrary(const QJsonObject &o, FaceLibrary *out, int channelCount = 1);

// Compact JSON text in which integers beyond the exact range of a double keep every digit.
QByteArray faceJsonText(const QJsonObject &object);

}  // namespace kxsim
