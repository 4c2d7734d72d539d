/*
 * Turns a device's accounts into a page of fixed-size user records and takes password changes back
 * from such a page. Both directions share one table of byte offsets, so a moved offset changes
 * what is written and what is read together. Names and passwords each sit in a record twice, in a
 * short and a wide field, and reading prefers the wide one. Only passwords flow back: rights and
 * flags in a received record are ignored, and accounts are neither added nor removed.
 */
#include "net_user_records.h"

#include "net_records.h"

#include <algorithm>

namespace kxnetimpl {

namespace {

constexpr int kLeadSize = 48;
constexpr int kRecordSize = 272;
constexpr int kShortPassword = 8;
constexpr int kShortPassword2 = 16;
constexpr int kShortPasswordWidth = 8;
constexpr int kUserName = 24;
constexpr int kUserNameWidth = 10;
constexpr int kHaveSwitch = 34;
constexpr int kHaveUser = 35;
constexpr int kUserSetRight = 40;
constexpr int kMasks = 44;  // preview, playback, backup, PTZ: one word each
constexpr int kUserFlags = 60;
constexpr int kPassword = 80;
constexpr int kPasswordWidth = 32;
constexpr int kUserName2 = 112;
constexpr int kUserName2Width = 32;
constexpr int kExtended = 144;  // four arrays of eight words, same order as the masks

// A text that fills its field has no terminating zero, so the whole width is then the text. A
// record that ends before the offset gives an empty text.
QByteArray textAt(const QByteArray &record, int offset, int width)
{
    const QByteArray field = record.mid(offset, width);
    const int end = field.indexOf('\0');
    return end < 0 ? field : field.left(end);
}

QByteArray accountRecord(const kxsim::Account &a)
{
    QByteArray r(kRecordSize, '\0');
    putU32(r, 0, kRecordSize);
    const QByteArray password = a.password.toUtf8();
    putText(r, kShortPassword, kShortPasswordWidth, QString::fromUtf8(password.left(kShortPasswordWidth)));
    putText(r, kShortPassword2, kShortPasswordWidth, QString::fromUtf8(password.left(kShortPasswordWidth)));
    putText(r, kUserName, kUserNameWidth, a.user);
    putU8(r, kHaveSwitch, 1);
    putU8(r, kHaveUser, 1);
    putU32(r, kUserSetRight, a.admin ? 0xFFFFFFFFU : 0U);
    const kxsim::ChannelRights *kinds[] = {&a.preview, &a.playback, &a.backup, &a.ptz};
    for (int k = 0; k < 4; ++k) {
        putU32(r, kMasks + 4 * k, kinds[k]->bits[0]);
        putU8(r, kUserFlags + k, 1);
        // The first of the eight words repeats the single-word mask above. Word 1 of the backup
        // rights (k = 2) lands at 144 + 64 + 4 = 212, and the last array ends exactly at the
        // record's 272 bytes.
        for (int w = 0; w < 8; ++w)
            putU32(r, kExtended + 32 * k + 4 * w, kinds[k]->bits[size_t(w)]);
    }
    putText(r, kPassword, kPasswordWidth, a.password);
    putText(r, kUserName2, kUserName2Width, a.user);
    return r;
}

}  // namespace

kxsim::ParamPage userPageOf(const kxsim::Device &device)
{
    kxsim::ParamPage page;
    page.lead = QByteArray(kLeadSize, '\0');
    putU32(page.lead, 0, kLeadSize);
    for (const kxsim::Account &a : device.accounts)
        page.list.append(accountRecord(a));
    return page;
}

void applyUserPage(kxsim::Device &device, const kxsim::ParamPage &page)
{
    for (const QByteArray &record : page.list) {
        QByteArray name = textAt(record, kUserName2, kUserName2Width);
        if (name.isEmpty())
            name = textAt(record, kUserName, kUserNameWidth);
        auto it = std::find_if(device.accounts.begin(), device.accounts.end(),
                               [&](const kxsim::Account &a) { return a.user.toUtf8() == name; });
        // An unknown name is skipped, and the records after it still apply.
        if (name.isEmpty() || it == device.accounts.end())
            continue;
        // The short form is compared with the first eight bytes of the stored password: for
        // "longpassword1", an echoed "longpass" counts as unchanged and does not shorten it. Empty
        // fields change nothing.
        const QByteArray current = it->password.toUtf8();
        const QByteArray full = textAt(record, kPassword, kPasswordWidth);
        const QByteArray shortForm = textAt(record, kShortPassword, kShortPasswordWidth);
        // A device keeps the long form when it was changed, else the short one when that was; a
        // device of long passwords reads the long form alone.
        if (!full.isEmpty() && full != current)
            it->password = QString::fromUtf8(full);
        else if (!device.longPasswords && !shortForm.isEmpty() &&
                 shortForm != current.left(kShortPasswordWidth))
            it->password = QString::fromUtf8(shortForm);
    }
}

}  // namespace kxnetimpl
