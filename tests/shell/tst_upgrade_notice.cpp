// Firmware notices of the logged-in device in the title bar's upgrade button.
#include "app_context_fixture.h"
#include "shell_test_support.h"

#include "app/language_text_table.h"
#include "shell/title_bar.h"
#include "shell/upgrade_notice.h"
#include "widgets/ss_tool_button.h"

#include <QJsonObject>

// A prompt the title bar asked the device to run.
struct Shown {
    // The isFtp argument of runPrompt. It is also false for the "nothing new" answer to an FTP
    // query, so it does not tell which query led to the prompt.
    bool ftp;
    UpgradePrompt prompt;
};

namespace {

// A device held in memory: the tests set its public fields to steer what the title bar is told,
// and read back the query count and the recorded prompts.
class FakeDevice : public UpgradeNoticeDevice {
public:
    // Keeps a reference to the caller's list, which must outlive the device; the test class owns
    // it as a member.
    explicit FakeDevice(QList<Shown> &prompts) : m_prompts(prompts) {}
    bool ipc = false;
    bool automatic = true;
    bool ftp = false;
    // What parseFtpUpgradeInfo returns: with 0 the title bar reports no new firmware, with 3 it
    // offers a new file.
    int ftpResult = 0;
    int ftpQueries = 0;
    QJsonObject stored;

    bool isIpc() const override { return ipc; }
    bool supportsUpgrade() const override { return true; }
    bool autoNotice() const override { return automatic; }
    void setAutoNotice(bool on) override { automatic = on; }
    bool ftpNotice() const override { return ftp; }
    QJsonObject storedNotice() const override { return stored; }
    // Notice and FTP flag are replaced together, so storedNotice and ftpNotice describe the same
    // notice.
    void storeNotice(const QJsonObject &notice, bool isFtp) override
    {
        stored = notice;
        ftp = isFtp;
    }
    // The reply's content is ignored; a test sets ftpResult before it hands the reply to the title
    // bar.
    int parseFtpUpgradeInfo(const QJsonObject &) override { return ftpResult; }
    void startFtpUpgrade(bool) override { ++ftpQueries; }
    // Records the prompt instead of opening a dialog, so a click in a test returns at once.
    void runPrompt(QWidget *, bool isFtp, const UpgradePrompt &prompt) override
    {
        m_prompts << Shown{isFtp, prompt};
    }

private:
    QList<Shown> &m_prompts;
};

// Model and message are fixed; they come back in the prompt's device type and note.
QJsonObject notice(const QString &oldVersion, const QString &newVersion)
{
    return QJsonObject{
        {"OldVersion", oldVersion}, {"NewVersion", newVersion}, {"model", "NVR8"}, {"message", "fixes"}};
}

}  // namespace

class TstUpgradeNotice : public QObject {
    Q_OBJECT

    Model_MsgHelper m_notices;
    QList<Shown> m_prompts;

private slots:
    void initTestCase() { shelltest::setNames(); }
    void init()
    {
        m_prompts.clear();
        // Set before the tests build their title bars, and put back to 0 afterwards because the
        // mode is shared by the whole process.
        deviceLoginMode() = 1;
    }
    void cleanup() { deviceLoginMode() = 0; }

    void automaticNoticeMarksButtonAndClickShowsIt()
    {
        TitleBar bar(kxtest::appContext());
        bar.resize(1024, 56);
        bar.show();
        FakeDevice device(m_prompts);
        bar.setUpgradeDevice(&device);
        // Equal versions, 1.0 and 1.0, are no upgrade: neither mark nor prompt.
        bar.recvUpdateInfo(notice("1.0", "1.0"));
        QVERIFY(!bar.upgradePending());
        QVERIFY(m_prompts.isEmpty());
        bar.recvUpdateInfo(notice("1.0", "2.0"));
        QVERIFY(bar.upgradePending());
        // The newer version only marks the button; the prompt waits for the click.
        QVERIFY(m_prompts.isEmpty());
        QTest::mouseClick(bar.upgradeButton(), Qt::LeftButton);
        QCOMPARE(m_prompts.size(), 1);
        QVERIFY(!m_prompts.first().ftp);
        const UpgradePrompt &shown = m_prompts.first().prompt;
        QCOMPARE(QStringList({shown.deviceType, shown.oldVersion, shown.newVersion, shown.note}),
                 QStringList({"The current device type is NVR8", textById(Text::CurrentVersion1).arg("1.0"),
                              textById(Text::NewVersion1).arg("2.0"), "fixes"}));
        // Showing the prompt uses up the mark, and the notice at hand made an FTP query
        // unnecessary.
        QVERIFY(!bar.upgradePending());
        QCOMPARE(device.ftpQueries, 0);
    }

    void clickWithoutNoticeQueriesAndReportsNothingNew()
    {
        TitleBar bar(kxtest::appContext());
        bar.resize(1024, 56);
        bar.show();
        FakeDevice device(m_prompts);
        // With automatic notices off and none received, the click has nothing to show and asks the
        // device instead.
        device.automatic = false;
        bar.setUpgradeDevice(&device);
        QTest::mouseClick(bar.upgradeButton(), Qt::LeftButton);
        QCOMPARE(device.ftpQueries, 1);
        device.ftpResult = 0;
        bar.recvFtpUpdateInfo(QJsonObject{{"msgType", "getFtpUpgradeInfo"}});
        QCOMPARE(m_prompts.size(), 1);
        QVERIFY(!m_prompts.first().ftp);
        QCOMPARE(m_prompts.first().prompt.message, textById(Text::NoNewFirmwareWasFound));
        // The same reply again, now judged as 3: a second prompt is added, this time flagged as
        // FTP.
        device.ftpResult = 3;
        bar.recvFtpUpdateInfo(QJsonObject{{"msgType", "getFtpUpgradeInfo"}});
        QCOMPARE(m_prompts.size(), 2);
        QVERIFY(m_prompts.last().ftp);
        QCOMPARE(m_prompts.last().prompt.deviceType, textById(Text::ANewUpgradeFileIsAvailable));
    }

    void ipcNeverMarksNorPrompts()
    {
        TitleBar bar(kxtest::appContext());
        bar.resize(1024, 56);
        bar.show();
        FakeDevice device(m_prompts);
        // Both inputs below lead to a mark or a prompt on other devices, a step from 1.0 to 2.0
        // and an FTP result of 3, so only this flag can hold them back.
        device.ipc = true;
        bar.setUpgradeDevice(&device);
        bar.recvUpdateInfo(notice("1.0", "2.0"));
        device.ftpResult = 3;
        bar.recvFtpUpdateInfo(QJsonObject());
        QVERIFY(!bar.upgradePending());
        QVERIFY(m_prompts.isEmpty());
    }
};

KX_TEST(TstUpgradeNotice)
#include "tst_upgrade_notice.moc"
