/*
 * Drives the web configuration page in a real WebEngine view and checks what arrives at a
 * simulated recorder. initTestCase opens and logs in one page that most slots share, and Qt Test
 * runs the slots in the order of their declaration, so what one saves is what later ones find. An
 * action runs as script in the page; its effect is then looked for in the page's texts, in the
 * world's journal or by reading the parameters back. Page, script and device answer
 * asynchronously, so the helpers poll with a time limit. Slots about rights sign a clerk in and
 * out again before their final checks.
 */
#include "kx_test.h"
#include "devicemgmt_fixture.h"
#include "device/kx_dev.h"
#include "device/events/q_dev_data_event.h"
#include "remoteconfig/kx_web_server.h"
#include "sim_web_server.h"
#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "database/kx_user.h"
#include "users/kx_cur_user_right.h"
#include "widgets/model_msg_helper.h"
#include "users/rights_guard.h"
#include "users/users_services.h"
#include "webconfig/kx_web_conext.h"
#include "webconfig/kx_web_page.h"
#include "webconfig/kx_web_view.h"
#include "webconfig/web_config_install.h"
#include "web_page_checks.h"
#include "widgets/kx_file_dialog.h"
#include "world_control.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <ctime>
#include <functional>

using webchecks::PageReader;

namespace {

// Signs in "clerk", an operator without the device right; `adjust` changes his other rights.
void signInClerk(const std::function<void(KXUser *)> &adjust = {})
{
    auto *clerk = new KXUser;
    clerk->ID = 41;
    clerk->Name = QStringLiteral("clerk");
    clerk->Type = 1;
    // Set before adjust runs, so an adjust could give the right back; the callers in these tests
    // leave it alone.
    clerk->DeviceOP = false;
    if (adjust)
        adjust(clerk);
    // Both calls are undone by the caller with setCurrentUser(nullptr) and
    // setSessionActive(false). A slot that returned in between would leave the clerk signed in for
    // all slots after it.
    userrights::setSessionActive(true);
    KXCurUserRight::setCurrentUser(clerk);
}

}  // namespace

// The recorder of the default world configured through its web page, as a person uses it: the page
// is opened and logged in once, then driven through its own script.
class TstWebConfig : public QObject {
    Q_OBJECT
    QObject m_services;
    // Owns the device model that m_nvr points into, so m_nvr is good only as long as this is set.
    // The page is given m_nvr too and therefore has to go before the devices.
    std::unique_ptr<devtest::Devices> m_devices;
    DeviceIteminfo *m_nvr = nullptr;
    std::unique_ptr<kxWebPage> m_page;
    // Filled by the consent callback set in initTestCase: each address the page wanted to open
    // outside, in order.
    QStringList m_opened;

    // Runs a script in the page and gives back the value of its last expression. runJavaScript
    // answers through a callback, so the event loop is kept running until done is set, for 20
    // seconds at most. Only values with a QVariant form come back, so a script run for its effect
    // can end in true to have a plain answer.
    QVariant js(const QString &script)
    {
        QVariant result;
        bool done = false;
        m_page->webView()->runJavaScript(script, [&](const QVariant &v) {
            result = v;
            done = true;
        });
        // A readable text in place of an empty value, so a comparison that fails for lack of an
        // answer shows the cause.
        if (!QTest::qWaitFor([&] { return done; }, 20000))
            return QVariant(QStringLiteral("<no answer>"));
        return result;
    }
    // Asks the page again and again until the condition holds. Each round is a script run of its
    // own, so the condition must be an expression that may be repeated without changing anything.
    // It also has to end in a boolean: an element or object does not convert to true, hence the !!
    // in front of getElementById in the conditions.
    bool waitJs(const QString &condition, int timeoutMs = 30000)
    {
        return QTest::qWaitFor([&] { return js(condition).toBool(); }, timeoutMs);
    }
    // Results of actions such as an upgrade, an import or the e-mail test are shown in this line;
    // the result of a save is in the one that saveMessage reads.
    QString pageMessage()
    {
        return js(QStringLiteral("document.getElementById('pageMsg').textContent")).toString();
    }
    // The result of a save, shown beside the Save button.
    QString saveMessage()
    {
        // The empty object and the empty text stand in for a missing line, so a page without it
        // reads as "no message yet" and a wait can go on.
        return js(QStringLiteral("(document.getElementById('saveMsg') || {}).textContent || ''")).toString();
    }
    // The value as the script sees it: for a select that is the value of the chosen option, which
    // may be an index, while shown gives the option's text. An id that does not exist reads as an
    // empty text.
    QString value(const QString &id)
    {
        return js(QStringLiteral("(document.getElementById('%1') || {}).value").arg(id)).toString();
    }
    // What a select shows (its chosen option's text), or an input's value.
    QString shown(const QString &id)
    {
        return js(QStringLiteral(
                      "(function(){var e=document.getElementById('%1'); if(!e) return '<none>';"
                      " return e.tagName==='SELECT' ? e.options[e.selectedIndex].text : e.value;})()")
                      .arg(id))
            .toString();
    }
    // The label a person reads beside a field.
    QString labelOf(const QString &id)
    {
        // Takes only the span of class "name" in the label, so the unit and range, which stand in
        // a span of their own, do not mix into the result.
        return js(QStringLiteral("(function(){var e=document.querySelector('label[for=\"%1\"] span.name');"
                                 " return e ? e.textContent : '<none>';})()")
                      .arg(id))
            .toString();
    }
    QString bodyText()
    {
        // innerText gives the text as it is rendered, without hidden parts, so a search in it
        // finds only what a person could read.
        return js(QStringLiteral("document.getElementById('content').innerText")).toString();
    }
    // Clicks the menu entry of the page and waits for the ready condition. If the page shown
    // before already meets that condition, the wait ends at once, so an element that only the new
    // page has makes the best condition.
    bool openPage(const QString &id, const QString &ready)
    {
        js(QStringLiteral("document.querySelector('[data-page=\"%1\"]').click()").arg(id));
        return waitJs(ready);
    }
    // Assigning a value from script fires no event, so change is sent by hand for the page's
    // handlers to run. The value goes unescaped into a script text in single quotes, so it must
    // not hold a quote or a backslash. arg with both texts replaces them in one pass, which keeps
    // a %1 inside the value as it is.
    void setField(const QString &id, const QString &value)
    {
        js(QStringLiteral("(function(){var e=document.getElementById('%1'); e.value='%2';"
                          " e.dispatchEvent(new Event('change')); return true;})()")
               .arg(id, value));
    }
    // The page's picture once the browser has drawn what its script changed.
    void shot(const QString &name)
    {
        // The first requestAnimationFrame callback runs before the next frame is painted and the
        // nested one before the frame after that, when the first has been drawn. The flag is
        // cleared at the start, so a true left by an earlier picture does not count.
        js(
            QStringLiteral("window.__drawn = false; requestAnimationFrame(function () {"
                           " requestAnimationFrame(function () { window.__drawn = true; }); }); true"));
        // QVERIFY returns from this helper only: a timeout is recorded as a failure and no picture
        // is saved, but the calling slot runs on.
        QVERIFY(waitJs(QStringLiteral("window.__drawn === true")));
        // The compositor hands the drawn frame to the widget a moment later.
        QTest::qWait(300);
        userstest::saveShot(m_page.get(), name);
    }
    // Counts the sets of one parameter page that the journal holds for this recorder. The journal
    // keeps the entries of earlier slots until one of them clears it, so callers mostly note the
    // count before an action and compare it afterwards. A total compared with 0 or 1 works only
    // for a page that no earlier slot has saved.
    int setsOf(int page)
    {
        int n = 0;
        for (const kxsim::JournalEntry &e :
             kxsim::WorldControl::instance().journal(QStringLiteral("param set")))
            if (e.device == QLatin1String("nvr-lobby") && e.detail.value("page").toInt() == page)
                ++n;
        return n;
    }

private slots:
    // Builds the shared state from the bottom up: the world, the service, a device that is logged
    // in and only then the page, since each step uses what the one before it has set up. A check
    // that fails here makes Qt Test skip all the slots.
    void initTestCase()
    {
        // Stands before anything that creates a web view, because WebEngine takes its settings
        // when it starts.
        kxtest::useSoftwareWebEngine();
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadFile(
                     kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"), &error),
                 qPrintable(error));
        usersservices::startWorldWebService(&m_services);
        m_devices.reset(new devtest::Devices);
        QVERIFY(m_devices->load({"'Lobby', '192.168.1.64', 9000, 0, 'NVR', 'KX', ''"}));
        // The pointer belongs to the model, and index 0 is the one device loaded above.
        m_nvr = m_devices->model->deviceAt(0);
        // The account has to be in place before login is called. The login itself goes on in the
        // background, which is why its state is waited for.
        m_nvr->User = QStringLiteral("admin");
        m_nvr->Password = QStringLiteral("admin123");
        m_nvr->login(true);
        QVERIFY(QTest::qWaitFor([&] { return m_nvr->loginState == DeviceIteminfo::Success; }, 20000));

        m_page.reset(new kxWebPage(Model_AppConfig::instance(), *Model_MsgHelper::instance()));
        // Takes the place of the question to the user: the address is noted and the answer is
        // always no, so nothing is opened outside during the tests.
        m_page->webView()->linkOpener().setConsent([this](const QUrl &url) {
            m_opened << url.toString();
            return false;
        });
        // Sets an empty relay account whatever the configuration holds;
        // emailTestWithoutARelayAccountSaysSo depends on it.
        m_page->setRelayAccount(webrequests::RelayAccount());
        m_page->resize(1280, 820);
        m_page->show();
        m_page->setDevice(m_nvr);
        // Returns once the page has logged in (or the login waiting ended).
        m_page->setLoginTimeoutMs(90000);
        // The call waits inside for the login, so the device and the time limit have to be set
        // before it and the result can be checked right after it. The script in the page learns of
        // the login a little later, hence the second wait on KXApp.loggedIn.
        m_page->openLoginPage(0, QStringLiteral("KX"), QStringLiteral("ENU"));
        QVERIFY(m_page->isWebLoggedIn());
        QVERIFY(waitJs(QStringLiteral("window.KXApp && KXApp.loggedIn === true")));
    }

    // The page was given a device that m_devices owns, so the page is destroyed first. Left to the
    // destructor, the members would go in the reverse of their declaration, page before devices as
    // well.
    void cleanupTestCase()
    {
        m_page.reset();
        m_devices.reset();
    }

    void logsInWithoutHandingThePasswordToThePage()
    {
        QVERIFY(js(QStringLiteral("document.getElementById('userName').textContent"))
                    .toString()
                    .contains("admin"));
        QVERIFY(js(QStringLiteral("location.href")).toString().startsWith("qrc:/www/res/www4/index.html"));
        // Neither the page-load reply nor anything page script holds carries the device password.
        const QJsonObject envelope = m_page->webView()->conext()->lastObject();
        // An empty object would pass the next check without proving anything.
        QVERIFY(!envelope.isEmpty());
        QVERIFY(!QString::fromUtf8(QJsonDocument(envelope).toJson()).contains("admin123"));
        QVERIFY(!js(QStringLiteral("JSON.stringify(KX.info) + JSON.stringify(KX.device)"))
                     .toString()
                     .contains("admin123"));
    }

    // Shows the round trip that the other save tests repeat: note the count of sets, change
    // fields, press Save, wait for a new entry in the journal and for "Saved.", then read the
    // parameters from the device with PageReader. Reading them there and not in the browser proves
    // that the values arrived.
    void savesTheTimeThatTheRecorderKeeps()
    {
        QVERIFY(openPage("time", "!!document.getElementById('f_DSTSet_Year')"));
        const int before = setsOf(524);
        // The id names the place in the device's data: f_DSTSet_Year is the key Year inside the
        // object DSTSet, as the check at the end reads it.
        setField("f_DSTSet_Year", "2025");
        setField("f_DSTSet_Month", "6");
        setField("f_DSTSet_Day", "17");
        setField("f_DSTSet_Hour", "8");
        setField("f_DSTSet_Minute", "30");
        shot(QStringLiteral("web-config-time.png"));
        js("document.getElementById('btnSave').click()");
        QVERIFY(QTest::qWaitFor([&] { return setsOf(524) > before; }, 20000));
        QVERIFY(QTest::qWaitFor([&] { return saveMessage() == QLatin1String("Saved."); }, 20000));
        PageReader reader;
        const QJsonObject dst = reader.read(m_nvr, 524).toObject().value("DSTSet").toObject();
        QCOMPARE(dst.value("Year").toInt(), 2025);
        QCOMPARE(dst.value("Month").toInt(), 6);
        QCOMPARE(dst.value("Day").toInt(), 17);
        QCOMPARE(dst.value("Minute").toInt(), 30);
    }

    void savesAChannelsEncoding()
    {
        QVERIFY(
            openPage("mainStream",
                     "!!document.getElementById('channelSelect') && !!document.getElementById('f_Bitrate')"));
        setField("channelSelect", "2");
        // The form follows the channel only after the script has handled the change, so fields set
        // earlier could still belong to the channel shown before.
        QVERIFY(waitJs("KXApp.channel === 2"));
        const int before = setsOf(570);
        // The value is an index into the recorder's table of bit rates and not a rate: 8 stands
        // for 2048 kbit/s, and 9 is the entry after it.
        setField("f_Bitrate", "9");
        setField("f_Fps", "15");
        js("document.getElementById('btnSave').click()");
        QVERIFY(QTest::qWaitFor([&] { return setsOf(570) > before; }, 20000));
        QVERIFY(QTest::qWaitFor([&] { return saveMessage() == QLatin1String("Saved."); }, 20000));
        PageReader reader;
        // The list is indexed from 0 like the values of the channel selector, so channel 2 of the
        // page is entry 2, the third.
        const QJsonArray channels = reader.read(m_nvr, 570).toArray();
        QVERIFY(channels.size() > 2);
        QCOMPARE(channels.at(2).toObject().value("Bitrate").toInt(), 9);
        QCOMPARE(channels.at(2).toObject().value("Fps").toInt(), 15);
        // The other channels keep what the recorder had: 2048 kbit/s (entry 8 of its table).
        QCOMPARE(channels.at(1).toObject().value("Bitrate").toInt(), 8);
    }

    void textKeepsItsLettersBothWays()
    {
        // Text travels as UTF-8 from the page to the device and back: no Latin-1 step mangles it.
        QVERIFY(openPage("dns", "!!document.getElementById('f_UserName')"));
        const int before = setsOf(512);
        // The value is assigned without a change event, so this also shows that Save reads the
        // field itself and does not rely on having been told of the change.
        js(QStringLiteral("document.getElementById('f_UserName').value = 'K\u00fcche \u00e9'; true"));
        js("document.getElementById('btnSave').click()");
        QVERIFY(QTest::qWaitFor([&] { return setsOf(512) > before; }, 20000));
        QVERIFY(QTest::qWaitFor([&] { return saveMessage() == QLatin1String("Saved."); }, 20000));
        PageReader reader;
        QCOMPARE(reader.read(m_nvr, 512).toObject().value("UserName").toString(),
                 QStringLiteral("K\u00fcche \u00e9"));
        // Refresh asks the recorder again, so the name found in KXApp.answer has come back from
        // the device and is not what was typed.
        js("document.getElementById('btnRefresh').click()");
        QVERIFY(waitJs("KXApp.answer && KXApp.answer.UserName === 'K\u00fcche \u00e9'"));
    }

    void paintsAMotionScheduleWithTheMouse()
    {
        QVERIFY(openPage("recplan", "!!document.getElementById('scheduleGrid')"));
        setField("channelSelect", "0");
        QVERIFY(waitJs("KXApp.channel === 0 && !!document.getElementById('scheduleGrid')"));
        // The painted cells count for the kind that is chosen here, and the result is read back
        // from the list of that kind, so Motion has to be the one in place.
        QCOMPARE(js("document.getElementById('kindSelect').value").toString(), QString("Motion"));
        // Monday 08:00 to 09:30 (half hours 16..18) and Monday 20:00 (half hour 40), painted by a
        // press on the first cell and a move over the next.
        js("(function(){function c(d,s){return document.querySelector('#scheduleGrid "
           "td[data-day=\"'+d+'\"][data-slot=\"'+s+'\"]');}"
           "function ev(t,e){e.dispatchEvent(new MouseEvent(t,{bubbles:true}));}"
           "ev('mousedown',c(1,16)); ev('mouseover',c(1,17)); ev('mouseover',c(1,18)); ev('mouseup',c(1,18));"
           "ev('mousedown',c(1,40)); ev('mouseup',c(1,40)); return true;})()");
        // Three cells of the drag and the single one make four, which also requires that the grid
        // was empty before.
        QCOMPARE(js("document.querySelectorAll('#scheduleGrid td.on').length").toInt(), 4);
        shot(QStringLiteral("web-config-schedule.png"));
        const int before = setsOf(520);
        js("document.getElementById('btnSave').click()");
        QVERIFY(QTest::qWaitFor([&] { return setsOf(520) > before; }, 20000));
        QVERIFY(QTest::qWaitFor([&] { return saveMessage() == QLatin1String("Saved."); }, 20000));
        PageReader reader;
        // Entry 0 is the channel and Motion its list of days, so the variable holds the whole
        // week; entry 1 is the Monday that was painted.
        const QJsonArray monday =
            reader.read(m_nvr, 520).toArray().at(0).toObject().value("Motion").toArray();
        // The 48 half hours of a day are split over two numbers, bits 0 to 31 in MotionLo and the
        // rest in MotionHi. Half hours 16, 17 and 18 give 65536 + 131072 + 262144 = 458752 in the
        // first; half hour 40 is bit 40 - 32 = 8 of the second, that is 256.
        QCOMPARE(monday.at(1).toObject().value("MotionLo").toInt(), (1 << 16) | (1 << 17) | (1 << 18));
        QCOMPARE(monday.at(1).toObject().value("MotionHi").toInt(), 1 << 8);
        // The day before Monday was not touched, so a mix-up of days would show here.
        QCOMPARE(monday.at(0).toObject().value("MotionLo").toInt(), 0);
    }

    void emailTestWithoutARelayAccountSaysSo()
    {
        QVERIFY(openPage("email", "!!document.getElementById('btnEmailTest')"));
        // Emptied so that the "remote test" entries counted below belong to this slot alone.
        kxsim::WorldControl::instance().clearJournal();
        js("document.getElementById('useRelay').checked = true; "
           "document.getElementById('btnEmailTest').click()");
        QVERIFY(QTest::qWaitFor([&] { return pageMessage().contains("No e-mail relay account"); }, 20000));
        // Nothing reached the device.
        QVERIFY(kxsim::WorldControl::instance().journal(QStringLiteral("remote test")).isEmpty());
        shot(QStringLiteral("web-config-email.png"));

        // With the page's own account the device runs the test.
        setField("f_SMTP", "smtp.example.com");
        setField("f_username", "camera");
        js("document.getElementById('useRelay').checked = false; "
           "document.getElementById('btnEmailTest').click()");
        QVERIFY(QTest::qWaitFor([&] { return pageMessage() == QLatin1String("The test e-mail was sent."); },
                                20000));
        // One entry, from the second click: the first was turned down before it reached the
        // device.
        QCOMPARE(kxsim::WorldControl::instance().journal(QStringLiteral("remote test")).size(), 1);
    }

    // The e-mail page keeps each text in 36 bytes: a field takes no more than the device keeps and says
    // so beside it; a text of wider letters over the bytes is marked and not saved; one that fits is
    // saved whole.
    void emailFieldsHoldWhatTheDeviceKeeps_data()
    {
        // The label is what the page has to name when it refuses the text. Receivers are counted
        // from 0 in the ids and from 1 in the labels, so f_RecvEmail_2 is "Receiver 3".
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::newRow("server") << "f_SMTP"
                                << "SMTP server";
        QTest::newRow("user") << "f_username"
                              << "User name";
        QTest::newRow("password") << "f_SendEmailPW"
                                  << "Password";
        QTest::newRow("sender") << "f_SendEmail"
                                << "Sender address";
        QTest::newRow("third receiver") << "f_RecvEmail_2"
                                        << "Receiver 3";
    }
    // Two limits are at work: maxLength counts characters and the device counts bytes. Eighteen
    // letters of two bytes are well within 35 characters and still one byte too many, so the page
    // needs a byte check besides maxLength.
    void emailFieldsHoldWhatTheDeviceKeeps()
    {
        QFETCH(QString, field);
        QFETCH(QString, label);
        QVERIFY(openPage("email", QStringLiteral("!!document.getElementById('%1')").arg(field)));
        QCOMPARE(labelOf(field), label);
        QCOMPARE(js(QStringLiteral("document.getElementById('%1').maxLength").arg(field)).toInt(), 35);
        QCOMPARE(
            js(QStringLiteral("document.querySelector('label[for=\"%1\"] span.unit').textContent").arg(field))
                .toString(),
            QString("(at most 35 bytes)"));
        // 18 letters of two bytes each: 36 bytes in 18 characters.
        const QString wide = QString(18, QChar(0x00e9));
        // Sends input, the event that typing causes, and not change, so the mark for a text that
        // is too long has to appear while the field is still being edited. As in setField, the
        // text must not hold a quote or a backslash.
        const auto type = [&](const QString &text) {
            js(QStringLiteral("(function(){var e=document.getElementById('%1'); e.value='%2';"
                              " e.dispatchEvent(new Event('input')); return true;})()")
                   .arg(field, text));
        };
        type(wide);
        QVERIFY(js(QStringLiteral("document.getElementById('%1').classList.contains('invalid')").arg(field))
                    .toBool());
        const int before = setsOf(514);
        js("document.getElementById('btnSave').click()");
        QVERIFY(QTest::qWaitFor([&] { return saveMessage() == "Not saved: check the value of " + label; },
                                20000));
        // Compared only after the refusal is shown, when the page has already decided, so a set
        // that went out before the message would be counted.
        QCOMPARE(setsOf(514), before);

        // 35 bytes fit and the device keeps them whole.
        const QString fits = QStringLiteral("a") + QString(17, QChar(0x00e9));
        // One byte for the a and two for each of the 17 letters give 35, the longest text that may
        // pass. The mark left by the longer text has to go away again.
        QCOMPARE(fits.toUtf8().size(), 35);
        type(fits);
        QVERIFY(!js(QStringLiteral("document.getElementById('%1').classList.contains('invalid')").arg(field))
                     .toBool());
        js("document.getElementById('btnSave').click()");
        QVERIFY(QTest::qWaitFor([&] { return setsOf(514) > before; }, 20000));
        QVERIFY(QTest::qWaitFor([&] { return saveMessage() == QLatin1String("Saved."); }, 20000));
        // The recorder answers its password masked: the save above is what a person sees of it.
        if (field == QLatin1String("f_SendEmailPW"))
            return;
        PageReader reader;
        // mid(2) takes the f_ off the element's id; what is left is the key in the device's page.
        QCOMPARE(reader.read(m_nvr, 514).toObject().value(field.mid(2)).toString(), fits);
    }

    // Goes through four stages on one page: a path that was not chosen is refused, a file is
    // chosen in the dialog, the first start fails at the device, and the second runs to its end.
    void upgradesFirmwareFromThePageWithProgress()
    {
        QTemporaryDir dir;
        const QString firmware = dir.filePath(QStringLiteral("recorder.sw"));
        QFile f(firmware);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(64 * 1024, 'F'));
        // Closed before the page is told of the file, so that all its bytes are written by the
        // time the upgrade reads it.
        f.close();
        kxsim::WorldControl::instance().clearJournal();
        QVERIFY(openPage("upgrade", "!!document.getElementById('btnChooseFirmware')"));

        // A path the user did not choose is refused before the device hears of it.
        js("KX.once(6, 38).then(function (r) { window.__refused = r; });"
           "KX.command({msgID: 36, SubType: 38, Data: {FilePath: '/etc/passwd', Channelmask: 0}}); true");
        // The listener was registered before the command went out, so even a quick refusal is
        // caught. The page gets an answer of the usual kind with Code 3 in it, and the empty
        // journal shows that the device was not involved.
        QVERIFY(waitJs("!!window.__refused"));
        QCOMPARE(js("JSON.stringify(window.__refused)").toString(), QString("{\"Code\":3}"));
        QVERIFY(kxsim::WorldControl::instance().journal(QStringLiteral("upgrade")).isEmpty());

        // The hook plays the user in the file dialog: it selects the file and accepts. The cast is
        // needed because accept is protected in QFileDialog but public in QDialog; being virtual,
        // the call still runs the file dialog's version.
        KXFileDialog::answerHook() = [firmware](QFileDialog *dialog) {
            dialog->selectFile(firmware);
            static_cast<QDialog *>(dialog)->accept();
        };
        js("document.getElementById('btnChooseFirmware').click()");
        QVERIFY(QTest::qWaitFor(
            [&] { return js("document.getElementById('upgradeFile').textContent").toString() == firmware; },
            20000));
        // Taken away only after the page shows the file, since the dialog opens some time after
        // the click. A hook left in place would answer the dialogs of later slots.
        KXFileDialog::answerHook() = nullptr;

        // The device refuses the first start: the page says so instead of waiting for progress.
        kxsim::WorldControl::instance().failNext(kxsim::Call::Upgrade, 0);
        // Only the next upgrade call was told to fail, so this click meets the failure and the
        // same click further down goes through.
        js("document.getElementById('btnUpgrade').click()");
        QVERIFY(QTest::qWaitFor(
            [&] { return pageMessage() == QLatin1String("The device did not start the upgrade."); }, 20000));
        // A start that failed must leave no handle behind, or the page would take an upgrade to be
        // running.
        QCOMPARE(m_page->upgradeHandle(), quint64(0));

        js("document.getElementById('btnUpgrade').click()");
        QVERIFY(
            QTest::qWaitFor([&] { return pageMessage() == QLatin1String("The upgrade finished."); }, 60000));
        QCOMPARE(js("document.getElementById('upgradeBar').value").toInt(), 100);
        const QVector<kxsim::JournalEntry> upgrades =
            kxsim::WorldControl::instance().journal(QStringLiteral("upgrade"));
        // Neither the refused path nor the failed start leaves an entry, so the one found is the
        // run that finished.
        QCOMPARE(upgrades.size(), 1);
        QCOMPARE(upgrades.first().detail.value("file").toString(), firmware);
        // The page named no firmware file type: the recorder's own firmware ("normal").
        QCOMPARE(upgrades.first().detail.value("file type").toInt(), 3);
        shot(QStringLiteral("web-config-upgrade.png"));
    }

    void aDeviceAlarmReachesTheStatusPage()
    {
        QVERIFY(openPage("status", "!!document.getElementById('alarmList')"));
        // Waiting for the empty list first makes sure that the alarm text seen later comes from
        // the alarm raised next.
        QVERIFY(waitJs("document.getElementById('alarmList').textContent.indexOf('No alarm') >= 0"));
        // The world counts channels from 0 and the page from 1, so channel 2 is "channel 3" in the
        // text. The last argument is true to begin the alarm and false, further down, to end it.
        QVERIFY(kxsim::WorldControl::instance().raiseAlarm(QStringLiteral("nvr-lobby"), 2,
                                                           kxsim::AlarmKind::Motion, true));
        QVERIFY(waitJs(
            "document.getElementById('alarmList').textContent.indexOf('Motion alarm on channel 3') >= 0"));
        QVERIFY(js("document.getElementById('channelStates').rows.length").toInt() >= 4);
        shot(QStringLiteral("web-config-status.png"));
        kxsim::WorldControl::instance().raiseAlarm(QStringLiteral("nvr-lobby"), 2, kxsim::AlarmKind::Motion,
                                                   false);
        QVERIFY(waitJs("document.getElementById('alarmList').textContent.indexOf('No alarm') >= 0"));
    }

    void exportsAndImportsAChannelParameterFile()
    {
        // Reads the stored parameter block of a channel straight from the simulated device, past
        // both page and file. The result is the base64 text that the device keeps.
        auto block = [](const QString &channel) {
            QString b;
            kxsim::WorldControl::instance().withDevice("nvr-lobby", [&](const kxsim::Device &d) {
                b = d.jsonPages.value("ipcParam").toObject().value(channel).toString();
            });
            return b;
        };
        QVERIFY(openPage("chnfile", "!!document.getElementById('btnExport')"));
        // The values of the boxes count from 0, so this is the second channel, which the page
        // calls 2 in its message and in the name channel2.bin.
        js("document.querySelector('#channelChecks input[value=\"1\"]').checked = true; true");

        // A folder the user did not choose in the page's dialog is refused before the device hears of it.
        QTemporaryDir elsewhere;
        js(QStringLiteral("KX.once(55, 140).then(function (r) { window.__refusedExport = r; });"
                          "KX.command({msgID: 139, SubType: 140, Data: {data: {Channel: [1], filePath: '%1',"
                          " fileName: ['x.bin']}}}); true")
               .arg(elsewhere.path()));
        // The refusal comes back as an answer of the export's own kind with an Error in it. The
        // empty folder below shows that no file was written either.
        QVERIFY(waitJs("!!window.__refusedExport && !!window.__refusedExport.Error"));
        QVERIFY(QDir(elsewhere.path()).entryList(QDir::Files).isEmpty());

        QTemporaryDir dir;
        // dir is captured by reference, so it has to live until the hook is cleared further down.
        KXFileDialog::answerHook() = [&dir](QFileDialog *dialog) {
            dialog->setDirectory(dir.path());
            dialog->selectFile(dir.path());
            static_cast<QDialog *>(dialog)->accept();
        };
        js("document.getElementById('btnChooseFolder').click()");
        QVERIFY(QTest::qWaitFor(
            [&] {
                return js("document.getElementById('exportFolder').textContent").toString() == dir.path();
            },
            20000));
        KXFileDialog::answerHook() = nullptr;
        js("document.getElementById('btnExport').click()");
        QVERIFY(
            QTest::qWaitFor([&] { return pageMessage() == QLatin1String("Exported channels: 2"); }, 30000));
        const QString file = dir.filePath(QStringLiteral("channel2.bin"));
        QFile exported(file);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        const QByteArray content = exported.readAll();
        // Two empty blocks would also be equal in the last comparison, so the content has to be
        // checked here.
        QVERIFY(!content.isEmpty());
        shot(QStringLiteral("web-config-channel-file.png"));

        // The device's parameters change; the file brings the old ones back.
        const QString changed = QString::fromLatin1(QByteArray("changed parameters").toBase64());
        kxsim::WorldControl::instance().modifyDevice("nvr-lobby", [&](kxsim::Device &d) {
            d.jsonPages.insert("ipcParam", QJsonObject{{"1", changed}});
        });
        // Makes sure that the device really holds other parameters now; the comparison at the end
        // can then hold only if the import wrote the old ones back.
        QCOMPARE(block("1"), changed);
        KXFileDialog::answerHook() = [file](QFileDialog *dialog) {
            dialog->selectFile(file);
            static_cast<QDialog *>(dialog)->accept();
        };
        js("document.getElementById('btnChooseImport').click()");
        QVERIFY(QTest::qWaitFor(
            [&] { return js("document.getElementById('importFile').textContent").toString() == file; },
            20000));
        KXFileDialog::answerHook() = nullptr;
        js("document.getElementById('btnImport').click()");
        QVERIFY(
            QTest::qWaitFor([&] { return pageMessage() == QLatin1String("The file was imported."); }, 30000));
        // The file holds the plain bytes and the device their base64 text, so the text is decoded
        // before the two are compared.
        QCOMPARE(QByteArray::fromBase64(block("1").toLatin1()), content);
    }

    // Follows the picture from the address of the image to moving pixels, then silences the camera
    // to watch the clock alone, and leaves the page at the end to see the stream stop.
    void showsTheLivePictureFromThePictureServer()
    {
        QVERIFY(openPage("live", "!!document.getElementById('liveImage')"));
        // The page's picture comes from our server on the loopback address, with the page's token.
        const QString src = js("document.getElementById('liveImage').src").toString();
        QVERIFY2(
            src.startsWith(QStringLiteral("http://127.0.0.1:%1/").arg(m_page->pictureServer()->listenPort())),
            qPrintable(src));
        QVERIFY(src.contains(QStringLiteral("token=") + m_page->pictureServer()->token()));
        // naturalWidth stays 0 until the browser has decoded image data, so this waits for a real
        // picture and not only for the element.
        QVERIFY(waitJs("document.getElementById('liveImage').naturalWidth > 0", 60000));
        QVERIFY(m_page->streamSession() != 0);
        QVERIFY(waitJs("document.getElementById('liveStamp').textContent.length > 0"));
        // Under the picture: the time of the picture as a person reads a time, on this computer's clock
        // (the simulated camera stamps each frame when it sends it).
        const QString stamp = js("document.getElementById('liveStamp').textContent").toString();
        const QDateTime shownAt = QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY2(shownAt.isValid(), qPrintable(stamp));
        // The parsed text has no zone and counts as local time, like currentDateTime. Up to a
        // minute either way leaves room for the whole seconds of the text and the time the picture
        // takes.
        QVERIFY2(qAbs(shownAt.secsTo(QDateTime::currentDateTime())) < 60, qPrintable(stamp));

        // The picture moves: what the view shows of it changes.
        const QVariantList r = js("(function(){var r = document.getElementById('liveImage')"
                                  ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height];})()")
                                   .toList();
        QCOMPARE(r.size(), 4);
        // The rectangle of the image, smaller by 2 pixels on each side, hence 4 off the width and
        // the height, so nothing around the picture takes part in the comparison. The script's
        // pixels are used as widget pixels, which holds at a zoom of 1.
        const QRect picture(r.at(0).toInt() + 2, r.at(1).toInt() + 2, r.at(2).toInt() - 4,
                            r.at(3).toInt() - 4);
        // An empty or tiny area could not show whether the picture moves.
        QVERIFY(picture.width() > 20 && picture.height() > 20);
        const QImage first = m_page->view()->grab(picture).toImage();
        QVERIFY(QTest::qWaitFor([&] { return m_page->view()->grab(picture).toImage() != first; }, 30000));
        shot(QStringLiteral("web-config-live.png"));

        // No picture comes: the stream's tick still tells the page the time, counted as the pictures'
        // times are (microseconds since 1970 in UTC), in any zone of this computer.
        const QByteArray zone = qgetenv("TZ");
        // Set up before the zone and the channel are changed, so each way out of the slot restores
        // both, also a failed check, which returns at once.
        const auto restoreZone = qScopeGuard([&] {
            kxsim::WorldControl::instance().setChannelSilent(QStringLiteral("nvr-lobby"), 0, false);
            // qgetenv gives a null array for a variable that does not exist and an empty one for a
            // variable without text, so a TZ that was not set is removed again and not left empty.
            if (zone.isNull())
                qunsetenv("TZ");
            else
                qputenv("TZ", zone);
            // The C library keeps the zone it has read; without tzset it might go on using the old
            // one.
            tzset();
        });
        // This zone is five and a half hours from UTC, so a tick counted in local time would be
        // 19800 seconds off, far beyond the 10 seconds allowed below.
        qputenv("TZ", "Asia/Kolkata");
        tzset();
        QVERIFY(kxsim::WorldControl::instance().setChannelSilent(QStringLiteral("nvr-lobby"), 0, true));
        // Wraps the page's own function: each call notes its timestamp and then runs the old
        // function, so the page goes on showing the time as before.
        js("(function(){var shown = KXApp.showPictureTime; window.__ticks = [];"
           " KXApp.showPictureTime = function (d) { window.__ticks.push(d && d.timestamp); shown(d); };"
           " return true;})()");
        // Two ticks after the last picture's: the second one surely comes from the tick.
        QVERIFY(waitJs("window.__ticks.length >= 3", 20000));
        const qint64 tick = js("window.__ticks[window.__ticks.length - 1]").toString().toLongLong();
        // The tick counts microseconds, so a thousandth of it compares with the clock's
        // milliseconds; 10000 of these are ten seconds.
        QVERIFY2(qAbs(tick / 1000 - QDateTime::currentMSecsSinceEpoch()) < 10000,
                 qPrintable(QString::number(tick)));

        // Leaving the page ends the stream.
        QVERIFY(openPage("time", "!!document.getElementById('btnSave')"));
        QVERIFY(QTest::qWaitFor([&] { return m_page->streamSession() == 0; }, 20000));
    }

    void addressesOutsideTheResourcesOpenNowhere()
    {
        m_opened.clear();
        const QUrl before = m_page->webView()->url();
        // window.open asks for a new window and location.href for a change of this view; both
        // kinds have to end at the same question to the user.
        js("window.open('file:///etc/passwd'); window.open('https://example.com/help');"
           "location.href = 'http://127.0.0.1:1/'; true");
        // Three attempts, two addresses expected. The consent callback declines each, so the view
        // must still be at the address it had before.
        QVERIFY(QTest::qWaitFor([&] { return m_opened.size() >= 2; }, 10000));
        // Only the web addresses were offered to the user (who declined); file: never was.
        QVERIFY(m_opened.contains("https://example.com/help"));
        QVERIFY(m_opened.contains("http://127.0.0.1:1/"));
        QVERIFY(!m_opened.join(' ').contains("file:"));
        QCOMPARE(m_page->webView()->url(), before);
    }

    // The pages show the recorder's own settings under their names, with ranges and units; no
    // internal key and no zero where the recorder holds a value.
    void showsTheRecordersSettingsWithTheirNames_data()
    {
        // A row is one field of one page with its label and the text it shows. For a select that
        // is the text of the option, so the bit rate is compared as a person reads it although the
        // field holds an index.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shows");
        QTest::newRow("address") << "netbase"
                                 << "f_IPAddr"
                                 << "IP address"
                                 << "192.168.1.64";
        QTest::newRow("mask") << "netbase"
                              << "f_NetMask"
                              << "Subnet mask"
                              << "255.255.255.0";
        QTest::newRow("gateway") << "netbase"
                                 << "f_GateWay"
                                 << "Default gateway"
                                 << "192.168.1.1";
        QTest::newRow("client port") << "netbase"
                                     << "f_Port"
                                     << "Client port"
                                     << "9000";
        QTest::newRow("http port") << "netbase"
                                   << "f_WebPort"
                                   << "HTTP port"
                                   << "80";
        QTest::newRow("rtsp port") << "netbase"
                                   << "f_RtspPort"
                                   << "RTSP port"
                                   << "554";
        QTest::newRow("disk capacity") << "disks"
                                       << "f_HddTotalSize"
                                       << "Capacity"
                                       << "1863 GB";
        QTest::newRow("disk free space") << "disks"
                                         << "f_HddFreeSize"
                                         << "Free space"
                                         << "1137 GB";
        QTest::newRow("account") << "userlist"
                                 << "f_UserName"
                                 << "User name"
                                 << "admin";
        // These rows expect the values of a channel that savesAChannelsEncoding left alone: it
        // gave its channel 15 frames, and 25 are expected here.
        QTest::newRow("resolution") << "mainStream"
                                    << "f_ResolutionsetIndex"
                                    << "Resolution"
                                    << "1280 x 720";
        QTest::newRow("frame rate") << "mainStream"
                                    << "f_Fps"
                                    << "Frame rate"
                                    << "25";
        QTest::newRow("bit rate") << "mainStream"
                                  << "f_Bitrate"
                                  << "Bit rate"
                                  << "2048 kbit/s";
        QTest::newRow("codec") << "mainStream"
                               << "f_VideoEncType"
                               << "Video codec"
                               << "H.264";
        QTest::newRow("sub resolution") << "subStream"
                                        << "f_ResolutionsetIndex"
                                        << "Resolution"
                                        << "352 x 288";
        QTest::newRow("sub frame rate") << "subStream"
                                        << "f_Fps"
                                        << "Frame rate"
                                        << "15";
        QTest::newRow("brightness") << "videoset"
                                    << "f_Brightness"
                                    << "Brightness"
                                    << "128";
        QTest::newRow("contrast") << "videoset"
                                  << "f_contrast"
                                  << "Contrast"
                                  << "128";
        QTest::newRow("ntp server") << "time"
                                    << "f_NtpServAddr"
                                    << "NTP server"
                                    << "pool.ntp.org";
        QTest::newRow("time zone") << "time"
                                   << "f_NtpSet_TimeZone"
                                   << "Time zone"
                                   << "GMT+00:00";
        // The id f_Port is also used on the netbase page with another label. Ids are unique within
        // the open page only, so a row always names its page.
        QTest::newRow("smtp port") << "email"
                                   << "f_Port"
                                   << "SMTP port"
                                   << "25";
        QTest::newRow("ddns host") << "dns"
                                   << "f_HostName"
                                   << "Host name"
                                   << "lobby-nvr";
        QTest::newRow("ftp port") << "ftp"
                                  << "f_FtpPort"
                                  << "Port"
                                  << "21";
        QTest::newRow("ftp folder") << "ftp"
                                    << "f_FilePath"
                                    << "Folder on the server"
                                    << "/";
    }
    void showsTheRecordersSettingsWithTheirNames()
    {
        QFETCH(QString, page);
        QFETCH(QString, field);
        QFETCH(QString, label);
        QFETCH(QString, shows);
        QVERIFY(openPage(page, QStringLiteral("!!document.getElementById('%1')").arg(field)));
        QCOMPARE(labelOf(field), label);
        QCOMPARE(shown(field), shows);
        // The text of the whole page is searched, so a row also covers the fields that have no row
        // of their own.
        const QString text = bodyText();
        for (const char *raw :
             {"Connect", "reserver", "Procotol", "ResolutionHight", "FrameRateMax", "DSTSet"})
            QVERIFY2(!text.contains(QLatin1String(raw)), raw);
    }

    // The pages without a form of their own show what the recorder holds, never a page of zeros:
    // the first channel's (or first entry's) value a person reads in each.
    void showsTheRecordersOwnValuesOnEveryPage_data()
    {
        // The values are those the recorder holds at this point of the run. A slot that saves one
        // of these fields has to come later: the file length is 60 here and 30 after
        // aSettingForAllChannelsSavesFromAnyChannel, and masksAreTicksAndTimesAreTimes moves the
        // colour time.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("shows");
        QTest::newRow("restart period") << "maintain"
                                        << "f_maintainperiod1"
                                        << "Every day";
        QTest::newRow("restart time") << "maintain"
                                      << "f_time_0"
                                      << "03:00";
        QTest::newRow("default account") << "maintain"
                                         << "f_defaultuserid"
                                         << "admin";
        QTest::newRow("infrared light") << "maintain"
                                        << "f_IRLed"
                                        << "Automatic";
        QTest::newRow("disk size") << "disks"
                                   << "f_HddTotalSize"
                                   << "1863 GB";
        QTest::newRow("disk free") << "disks"
                                   << "f_HddFreeSize"
                                   << "1137 GB";
        QTest::newRow("channel name") << "chninfo"
                                      << "f_ChnAlias"
                                      << "Lobby";
        QTest::newRow("channel state") << "chninfo"
                                       << "f_ChnStatus"
                                       << "Online";
        QTest::newRow("channel main stream") << "chninfo"
                                             << "f_Mainstream"
                                             << "1280 x 720, 25 frames/s, 2048 kbit/s";
        QTest::newRow("channel sub stream") << "chninfo"
                                            << "f_Substream"
                                            << "352 x 288, 15 frames/s, 256 kbit/s";
        QTest::newRow("channel mobile stream") << "chninfo"
                                               << "f_Mobilestream"
                                               << "Not available";
        QTest::newRow("noise reduction") << "imgctrl"
                                         << "f_R3dnrThreshTarget"
                                         << "50";
        QTest::newRow("colour from") << "imgctrl"
                                     << "f_StartTime"
                                     << "06:00";
        QTest::newRow("black and white from") << "imgctrl"
                                              << "f_EndTime"
                                              << "18:00";
        QTest::newRow("mains") << "imgctrl"
                               << "f_FlickerCtrl"
                               << "50 Hz";
        QTest::newRow("output size") << "output"
                                     << "f_resolution_0"
                                     << "1920 x 1080";
        QTest::newRow("output split") << "output"
                                      << "f_SeqSplitMode_0"
                                      << "4 panes";
        QTest::newRow("output paging") << "output"
                                       << "f_AutoSEQTime_0"
                                       << "5";
        QTest::newRow("privacy masks") << "cover"
                                       << "f_VideoCoverNum"
                                       << "4";
        QTest::newRow("privacy mask picture") << "cover"
                                              << "f_resWidth"
                                              << "1280 x 720";
        QTest::newRow("mosaic") << "cover"
                                << "f_mosaicLevel"
                                << "High";
        QTest::newRow("microphone") << "voice"
                                    << "f_MicInVolume"
                                    << "5";
        QTest::newRow("audio codec") << "voice"
                                     << "f_AdecEncoding"
                                     << "G.711 A-law";
        QTest::newRow("sound level") << "soundAlarm"
                                     << "f_SoundIntensity"
                                     << "60";
        QTest::newRow("file length") << "recconfig"
                                     << "f_PackTime"
                                     << "60";
        QTest::newRow("pre-recording") << "recconfig"
                                       << "f_PreRecordTime"
                                       << "5";
        QTest::newRow("recorded size") << "recconfig"
                                       << "f_ResolutionIndex"
                                       << "1280 x 720";
        QTest::newRow("recorded stream") << "recconfig"
                                         << "f_RecordStreamMode"
                                         << "Main stream";
        QTest::newRow("motion sensitivity") << "motion"
                                            << "f_Sensitivity"
                                            << "4";
        QTest::newRow("motion switch") << "motion"
                                       << "f_ChnSwitch"
                                       << "on";
        QTest::newRow("input recording") << "io"
                                         << "f_RecordDelayTime"
                                         << "30";
        QTest::newRow("input contact") << "io"
                                       << "f_AlarmIO"
                                       << "Normally open";
        QTest::newRow("abnormal event output") << "abnormal"
                                               << "f_AlarmOutTime"
                                               << "10";
        QTest::newRow("line sensitivity") << "line"
                                          << "f_Sensitive"
                                          << "50";
        QTest::newRow("zone sensitivity") << "zone"
                                          << "f_Sensitive"
                                          << "50";
        QTest::newRow("human sensitivity") << "human"
                                           << "f_Sensitive"
                                           << "50";
    }
    void showsTheRecordersOwnValuesOnEveryPage()
    {
        QFETCH(QString, page);
        QFETCH(QString, field);
        QFETCH(QString, shows);
        QVERIFY(openPage(page, QStringLiteral("!!document.getElementById('%1')").arg(field)));
        // Per-channel pages show the first channel.
        js(
            QStringLiteral("(function(){var e=document.getElementById('channelSelect'); if (e) {e.value='0';"
                           " e.dispatchEvent(new Event('change'));} return true;})()"));
        // A change of channel can build the form anew, so the field is waited for again. A page
        // without a channel selector was left as it was, and the wait ends at once.
        QVERIFY(waitJs(QStringLiteral("!!document.getElementById('%1')").arg(field)));
        QCOMPARE(shown(field), shows);
        // The whole value is in view, not cut by the field's width.
        QVERIFY(js(QStringLiteral("(function(){var e=document.getElementById('%1');"
                                  " return e.scrollWidth <= e.clientWidth + 1;})()")
                       .arg(field))
                    .toBool());
    }

    // The exceptions page lists the recorder's six events by their names and the disks page its disks,
    // not channels.
    void offersTheSixExceptionsAsEvents()
    {
        // One selector, channelSelect, serves events, channels and disks. Only its caption and its
        // options differ from page to page, and those are what is compared here.
        QVERIFY(openPage("abnormal", "!!document.getElementById('channelSelect')"));
        QCOMPARE(js("document.querySelector('label.channel span').textContent").toString(), QString("Event"));
        // The options are joined into one text, so their order and their number are checked
        // together with the names.
        QCOMPARE(
            js("Array.prototype.map.call(document.querySelectorAll('#channelSelect option'),"
               " function (o) { return o.text; }).join('|')")
                .toString(),
            QString("Disk full|Disk error|No disk|Network disconnected|IP address conflict|Illegal access"));
        // The chosen event's name is what the selector shows.
        setField("channelSelect", "3");
        QVERIFY(waitJs("KXApp.channel === 3 && !!document.getElementById('f_Enable')"));
        QCOMPARE(shown("channelSelect"), QString("Network disconnected"));
        QVERIFY(webchecks::rawTexts(m_page->view()).isEmpty());
        QVERIFY(openPage("motion", "!!document.getElementById('channelSelect')"));
        QCOMPARE(js("document.querySelector('#channelSelect option').text").toString(), QString("Channel 1"));
        QVERIFY(openPage("disks", "!!document.getElementById('channelSelect')"));
        QCOMPARE(js("document.querySelector('#channelSelect option').text").toString(), QString("Disk 1"));
    }

    // The alarm schedule is armed all week as the recorder keeps it; pictures of the pages whose
    // values now come from the recorder.
    void showsTheArmedAlarmSchedule()
    {
        QVERIFY(openPage("alarmplan", "!!document.getElementById('scheduleGrid')"));
        // Seven days of 48 half hours: all 336 cells have to be on.
        QCOMPARE(js("document.querySelectorAll('#scheduleGrid td.on').length").toInt(), 7 * 48);
        QVERIFY(openPage("motion", "!!document.getElementById('f_Sensitivity')"));
        shot(QStringLiteral("web-config-motion.png"));
        QVERIFY(openPage("chninfo", "!!document.getElementById('f_ChnAlias')"));
        shot(QStringLiteral("web-config-channel-info.png"));
        QVERIFY(openPage("disks", "!!document.getElementById('f_HddTotalSize')"));
        shot(QStringLiteral("web-config-disks.png"));
        QVERIFY(openPage("recconfig", "!!document.getElementById('f_PackTime')"));
        shot(QStringLiteral("web-config-record-settings.png"));
        // The capability lists shown as one list each go back in the device's shape.
        const int before = setsOf(519);
        // Nothing in the form was changed. Saving it as it stands still sends the page, so the
        // lists have to survive being shown and put back together.
        js("document.getElementById('btnSave').click()");
        QVERIFY(QTest::qWaitFor([&] { return setsOf(519) > before; }, 20000));
        QVERIFY(QTest::qWaitFor([&] { return saveMessage() == QLatin1String("Saved."); }, 20000));
    }

    // Takes the pictures page by page and checks on the way that labels, units and read-only facts
    // are worded for a person.
    void picturesOfTheSettingsPages()
    {
        QVERIFY(openPage("netbase", "!!document.getElementById('f_IPAddr')"));
        shot(QStringLiteral("web-config-network.png"));
        QVERIFY(openPage("mainStream", "!!document.getElementById('f_Fps')"));
        // The frame rate shows its range and unit.
        QVERIFY(js("document.querySelector('label[for=\"f_Fps\"] span.unit').textContent")
                    .toString()
                    .contains("frames/s (1 - 25)"));
        shot(QStringLiteral("web-config-encoding.png"));
        QVERIFY(openPage("videoset", "!!document.getElementById('f_Brightness')"));
        shot(QStringLiteral("web-config-colour.png"));
        QVERIFY(openPage("dns", "!!document.getElementById('f_HostName')"));
        shot(QStringLiteral("web-config-ddns.png"));
        QVERIFY(openPage("ftp", "!!document.getElementById('f_FtpPort')"));
        shot(QStringLiteral("web-config-ftp.png"));
        // Pages without a form of their own show readable labels, not the device's key names.
        QVERIFY(openPage("disks", "!!document.getElementById('f_HddTotalSize')"));
        // The selector offers two places for the caption, and the first match in the document is
        // taken.
        QCOMPARE(js("document.querySelector('label[for=\"channelSelect\"], label.channel span').textContent")
                     .toString(),
                 QString("Disk"));
        // The recorder overwrites its oldest recordings; the sizes are facts, not settings.
        QCOMPARE(labelOf("f_OverWrite"), QString("Overwrite the oldest recordings when the disks are full"));
        QVERIFY(js("document.getElementById('f_OverWrite').checked").toBool());
        QVERIFY(js("document.getElementById('f_HddTotalSize').readOnly").toBool());
        shot(QStringLiteral("web-config-disks.png"));
        // For these two pages no single field is named; any input or select in the form counts as
        // ready.
        for (const char *page : {"userlist", "motion"}) {
            QVERIFY2(
                openPage(QLatin1String(page),
                         QStringLiteral("!!document.querySelector('#paramForm input, #paramForm select')")),
                page);
            // Besides key names, the list has the words a script prints for a missing value or a
            // failed calculation, undefined and NaN, and 4294967295, the largest number of 32
            // bits.
            const QString text = bodyText();
            for (const char *raw : {"reserver", "Procotol", "undefined", "NaN", "moo", "Mb row", "Pirflag",
                                    "4294967295", "Onivf"})
                QVERIFY2(!text.contains(QLatin1String(raw)), raw);
            // No grids of numbered slots or per-channel masks: a few dozen fields at most.
            const int fields =
                js("document.querySelectorAll('#paramForm input, #paramForm select').length").toInt();
            // An empty form fails as well as an overfull one, and the number found goes into the
            // failure text.
            QVERIFY2(fields > 0 && fields <= 40, qPrintable(QString::number(fields)));
            shot(QStringLiteral("web-config-%1.png").arg(QLatin1String(page)));
        }
    }

    // A value outside its range is named beside Save and nothing reaches the recorder; "Saved."
    // appears beside the Save button that was pressed.
    void aValueOutOfRangeIsNotSent()
    {
        QVERIFY(openPage("mainStream", "!!document.getElementById('f_Fps')"));
        const int before = setsOf(570);
        // The page gives the range of this field as 1 to 25, so 99 has to be stopped before it is
        // sent.
        setField("f_Fps", "99");
        js("document.getElementById('btnSave').click()");
        QVERIFY(QTest::qWaitFor(
            [&] { return saveMessage() == QLatin1String("Not saved: check the value of Frame rate"); },
            20000));
        QVERIFY(js("document.getElementById('f_Fps').classList.contains('invalid')").toBool());
        // The message alone does not prove that nothing went out, so a set that might still be on
        // its way gets half a second to reach the journal before the count is compared.
        QTest::qWait(500);
        QCOMPARE(setsOf(570), before);
        QVERIFY(openPage("netbase", "!!document.getElementById('f_IPAddr')"));
        // The last part of the address is 300, and a part can be 255 at most.
        setField("f_IPAddr", "192.168.1.300");
        js("document.getElementById('btnSave').click()");
        QVERIFY(QTest::qWaitFor(
            [&] { return saveMessage() == QLatin1String("Not saved: check the value of IP address"); },
            20000));
        // No slot before this one saves this parameter page, so the total itself can be compared:
        // 0 now and 1 after the good save below.
        QCOMPARE(setsOf(511), 0);

        // The recorder's own address goes back into the field first, so the save that follows
        // changes nothing but the HTTP port.
        setField("f_IPAddr", "192.168.1.64");
        setField("f_WebPort", "8080");
        js("document.getElementById('btnSave').click()");
        QVERIFY(QTest::qWaitFor([&] { return saveMessage() == QLatin1String("Saved."); }, 20000));
        QCOMPARE(setsOf(511), 1);
        shot(QStringLiteral("web-config-saved.png"));
        // Beside the button: on its row, to its right.
        const QVariantList where =
            js("(function(){var b=document.getElementById('btnSave').getBoundingClientRect();"
               "var m=document.getElementById('saveMsg').getBoundingClientRect();"
               "return [b.right, b.top, b.bottom, m.left, m.top];})()")
                .toList();
        QCOMPARE(where.size(), 5);
        // The list holds the button's right, top and bottom edge, then the message's left and top.
        // The message has to begin at or beyond the button's right edge (3 against 0) and above
        // its lower edge (4 against 2).
        QVERIFY(where.at(3).toDouble() >= where.at(0).toDouble());
        QVERIFY(where.at(4).toDouble() < where.at(2).toDouble());
        PageReader reader;
        QCOMPARE(reader.read(m_nvr, 511).toObject().value("WebPort").toInt(), 8080);
    }

    // Pages the recorder offers besides: its IP channels, HTTP push, 802.1X and the restore of
    // factory settings, each in its place of the menu.
    void reachesTheIpChannelsPushAuthenticationAndRestore()
    {
        // Turns the menu into one text, each section as its name, a colon and its pages with
        // commas between, so that a search in it checks both the place and the order of the
        // entries.
        const QString sections =
            js("Array.prototype.map.call(document.querySelectorAll('#nav .section'), function (s) {"
               " return s.getAttribute('data-section') + ':' + Array.prototype.map.call("
               "s.querySelectorAll('a'), function (a) { return a.getAttribute('data-page'); }).join(',');"
               "}).join(' ')")
                .toString();
        QVERIFY2(sections.contains("network:netbase,dns,email,ftp,httppush,ieee8021x"), qPrintable(sections));
        QVERIFY2(sections.contains("channels:ipchannels,"), qPrintable(sections));
        QVERIFY2(sections.contains("maintenance:upgrade,restore"), qPrintable(sections));

        QVERIFY(openPage("ipchannels", "!!document.getElementById('ipChannelTable')"));
        // The rows come with the recorder's answer and can be later than the table itself, hence a
        // second wait. They carry data-ch from 0 to 7.
        QVERIFY(waitJs("document.querySelectorAll('#ipChannelTable tr[data-ch]').length === 8"));
        const QString first =
            js("document.querySelector('#ipChannelTable tr[data-ch=\"0\"]').innerText").toString();
        QVERIFY2(first.contains("Lobby") && first.contains("192.168.1.101") && first.contains("Online"),
                 qPrintable(first));
        const QString last =
            js("document.querySelector('#ipChannelTable tr[data-ch=\"7\"]').innerText").toString();
        QVERIFY2(last.contains("Back door") && last.contains("Offline"), qPrintable(last));
        js("document.querySelector('#ipChannelTable tr[data-ch=\"1\"]').click()");
        QVERIFY(waitJs("!!document.getElementById('f_port')"));
        QCOMPARE(value("f_ip"), QString("192.168.1.102"));
        setField("f_port", "9100");
        const int before = setsOf(530);
        js("document.getElementById('btnSave').click()");
        QVERIFY(QTest::qWaitFor([&] { return saveMessage() == QLatin1String("Saved."); }, 20000));
        // The click must cause exactly one set, so a save that was sent twice would fail here.
        QCOMPARE(setsOf(530), before + 1);
        PageReader reader;
        const QJsonArray channels = reader.read(m_nvr, 530).toArray();
        QCOMPARE(channels.at(1).toObject().value("Port").toInt(), 9100);
        // The address that was left alone and the port of the neighbouring channel show that the
        // save changed one field of one channel.
        QCOMPARE(channels.at(1).toObject().value("sIPAddr").toString(), QString("192.168.1.102"));
        QCOMPARE(channels.at(0).toObject().value("Port").toInt(), 9000);

        QVERIFY(openPage("httppush", "!!document.getElementById('f_c2URL')"));
        QCOMPARE(labelOf("f_c2URL"), QString("Receiver URL"));
        setField("f_c2URL", "http://192.168.1.5/alarm");
        js("document.getElementById('f_Switch').checked = true; document.getElementById('btnSave').click()");
        QVERIFY(QTest::qWaitFor([&] { return saveMessage() == QLatin1String("Saved."); }, 20000));
        QCOMPARE(reader.read(m_nvr, 804).toObject().value("c2URL").toString(),
                 QString("http://192.168.1.5/alarm"));

        QVERIFY(openPage("ieee8021x", "!!document.getElementById('f_EapId')"));
        QCOMPARE(labelOf("f_EapId"), QString("EAP identity"));
        setField("f_EapId", "lobby-nvr");
        js("document.getElementById('btnSave').click()");
        QVERIFY(QTest::qWaitFor([&] { return saveMessage() == QLatin1String("Saved."); }, 20000));
        QCOMPARE(reader.read(m_nvr, 819).toObject().value("EapId").toString(), QString("lobby-nvr"));

        QVERIFY(openPage("restore", "!!document.getElementById('btnRestore')"));
        // The restore takes three steps: without a tick the page only asks for a choice, with one
        // it shows a question, and only the button under that question sends anything.
        js("document.getElementById('btnRestore').click()");
        QVERIFY(QTest::qWaitFor(
            [&] { return saveMessage() == QLatin1String("Choose the settings to restore first."); }, 20000));
        js("document.getElementById('f_NetworkSet_flag').checked = true;"
           "document.getElementById('btnRestore').click()");
        QVERIFY(waitJs("document.getElementById('restoreConfirm').style.display === ''"));
        shot(QStringLiteral("web-config-restore.png"));
        // The question is open and not yet answered, so nothing may have been sent. No earlier
        // slot restores settings, so the totals 0 and 1 can be used as they are.
        QCOMPARE(setsOf(521), 0);
        js("document.getElementById('btnRestoreYes').click()");
        QVERIFY(QTest::qWaitFor(
            [&] {
                return saveMessage() ==
                       QLatin1String("The chosen settings were restored to their factory values.");
            },
            20000));
        QCOMPARE(setsOf(521), 1);
        const QVector<kxsim::JournalEntry> sets =
            kxsim::WorldControl::instance().journal(QStringLiteral("param set"));
        QByteArray restoreRecord;
        // Keeps the data of the last matching entry, which is the only one, as the count above is
        // 1.
        for (const kxsim::JournalEntry &e : sets)
            if (e.detail.value("page").toInt() == 521)
                restoreRecord = e.data;
        // at() must not be called with an index past the end, so the length is checked before the
        // bytes are read.
        QVERIFY(restoreRecord.size() >= 13);
        // Only the network group: byte 6 of the record.
        QCOMPARE(int(restoreRecord.at(6)), 1);
        // Two other bytes of the record are looked at as well, to show that one tick sets only its
        // own.
        QCOMPARE(int(restoreRecord.at(4)), 0);
        QCOMPARE(int(restoreRecord.at(9)), 0);
    }

    // Channel information is what the recorder reports: no Save that could only fail, no field to change.
    void channelInformationIsReportedOnly()
    {
        QVERIFY(openPage("chninfo", "!!document.getElementById('f_ChnAlias')"));
        QVERIFY(js("!!document.getElementById('btnRefresh')").toBool());
        QVERIFY(!js("!!document.getElementById('btnSave')").toBool());
        // Inputs can be readOnly, but a select has no such property and can only be disabled, so
        // either counts.
        QCOMPARE(
            js("Array.prototype.every.call(document.querySelectorAll('#paramForm input, #paramForm select'),"
               " function (e) { return e.readOnly || e.disabled; })")
                .toBool(),
            true);
        // No slot has saved this parameter page, and opening it must not do so either.
        QCOMPARE(setsOf(701), 0);
    }

    // A channel mask is ticks of channels and a time of day a time: a person ticks and types them, and
    // the recorder gets exactly the bits and fields changed.
    void masksAreTicksAndTimesAreTimes()
    {
        QVERIFY(openPage("io", "!!document.getElementById('f_RecordChannel')"));
        QCOMPARE(js("document.querySelector('label.channel span').textContent").toString(),
                 QString("Alarm input"));
        setField("channelSelect", "2");
        QVERIFY(
            waitJs("document.getElementById('channelSelect').value === '2' &&"
                   " !!document.querySelector('#f_RecordChannel input[data-bit=\"4\"]')"));
        // Lists the texts beside the ticked boxes. The texts count channels from 1 as a person
        // does, while data-bit counts from 0.
        const QString ticked =
            "Array.prototype.filter.call(document.querySelectorAll('#f_RecordChannel input'),"
            " function (b) { return b.checked; }).map(function (b) {"
            " return b.nextSibling.textContent; }).join(',')";
        // The box named 3 is bit 2 of the mask.
        QCOMPARE(js(ticked).toString(), QString("3"));
        QCOMPARE(js("document.querySelectorAll('#f_RecordChannel input').length").toInt(), 8);
        js("document.querySelector('#f_RecordChannel input[data-bit=\"4\"]').click()");
        js("document.getElementById('btnSave').click()");
        QVERIFY(QTest::qWaitFor([&] { return saveMessage() == QLatin1String("Saved."); }, 20000));
        PageReader reader;
        const QJsonArray inputs = reader.read(m_nvr, 518).toArray();
        // Bit 2 was there before and has the value 4; the click added bit 4, which is 16, so the
        // mask is 20. It is read as a double, as JSON numbers are, because toInt gives its default
        // for a mask beyond the range of an int.
        QCOMPARE(inputs.at(2).toObject().value("RecordChannel").toDouble(), 4.0 + 16.0);
        // The first input keeps its own mask, 1, so the save did not spread to other inputs.
        QCOMPARE(inputs.at(0).toObject().value("RecordChannel").toDouble(), 1.0);

        QVERIFY(openPage("imgctrl", "!!document.getElementById('f_StartTime')"));
        setField("channelSelect", "0");
        QVERIFY(
            waitJs("document.getElementById('channelSelect').value === '0' &&"
                   " !!document.getElementById('f_StartTime')"));
        QCOMPARE(labelOf("f_StartTime"), QString("Colour from"));
        const int before = setsOf(587);
        // There is no hour 25, and the page has to name the field by the label a person sees.
        setField("f_StartTime", "25:00");
        js("document.getElementById('btnSave').click()");
        QVERIFY(QTest::qWaitFor(
            [&] { return saveMessage() == QLatin1String("Not saved: check the value of Colour from"); },
            20000));
        QCOMPARE(setsOf(587), before);
        setField("f_StartTime", "07:30");
        js("document.getElementById('btnSave').click()");
        QVERIFY(QTest::qWaitFor([&] { return saveMessage() == QLatin1String("Saved."); }, 20000));
        // The device keeps a time as an object of numbers: "07:30" becomes Hour 7 and Minute 30,
        // and Second is 0 since the typed text has none.
        const QJsonObject start =
            reader.read(m_nvr, 587).toArray().at(0).toObject().value("StartTime").toObject();
        QCOMPARE(start.value("Hour").toInt(), 7);
        QCOMPARE(start.value("Minute").toInt(), 30);
        QCOMPARE(start.value("Second").toInt(), 0);
    }

    // The file length is the recorder's, one for all channels: set while another channel is shown, it
    // is what the recorder keeps.
    void aSettingForAllChannelsSavesFromAnyChannel()
    {
        QVERIFY(openPage("recconfig", "!!document.getElementById('f_PackTime')"));
        setField("channelSelect", "3");
        QVERIFY(
            waitJs("document.getElementById('channelSelect').value === '3' &&"
                   " !!document.getElementById('f_PackTime')"));
        // Set while entry 3 is shown. Had the page sent the value for that channel only, the loop
        // at the end would find the old length in the others.
        setField("f_PackTime", "30");
        js("document.getElementById('btnSave').click()");
        QVERIFY(QTest::qWaitFor([&] { return saveMessage() == QLatin1String("Saved."); }, 20000));
        PageReader reader;
        const QJsonArray channels = reader.read(m_nvr, 519).toArray();
        // With an empty list the loop below would pass without a single comparison.
        QVERIFY(!channels.isEmpty());
        for (const QJsonValue &c : channels)
            QCOMPARE(c.toObject().value("PackTime").toInt(), 30);
    }

    // The sound alarm's armed times are the week's half hours, painted like any schedule.
    void theSoundAlarmIsArmedOnAWeekGrid()
    {
        QVERIFY(openPage("soundAlarm", "!!document.getElementById('f_Sound')"));
        setField("channelSelect", "0");
        QVERIFY(
            waitJs("document.getElementById('channelSelect').value === '0' &&"
                   " !!document.getElementById('f_Sound')"));
        QCOMPARE(js("document.querySelectorAll('#f_Sound td.on').length").toInt(), 7 * 48);
        // The whole week is armed, so a press on a cell turns it off, and the count falls by one.
        // The release goes to the document and not to the cell.
        js("(function(){var c=document.querySelector('#f_Sound td[data-day=\"1\"][data-slot=\"40\"]');"
           "c.dispatchEvent(new MouseEvent('mousedown', {bubbles: true}));"
           "document.dispatchEvent(new MouseEvent('mouseup', {bubbles: true})); return true;})()");
        QCOMPARE(js("document.querySelectorAll('#f_Sound td.on').length").toInt(), 7 * 48 - 1);
        shot(QStringLiteral("web-config-sound-alarm.png"));
        js("document.getElementById('btnSave').click()");
        QVERIFY(QTest::qWaitFor([&] { return saveMessage() == QLatin1String("Saved."); }, 20000));
        PageReader reader;
        const QJsonArray days = reader.read(m_nvr, 861).toArray().at(0).toObject().value("Sound").toArray();
        QCOMPARE(days.size(), 7);
        // Half hour 40 is bit 40 - 32 = 8 of the upper number. A full day has 16 half hours there,
        // 32 to 47, which gives 0xFFFF, and without bit 8 it is 0xFEFF.
        QCOMPARE(days.at(1).toObject().value("SoundHi").toDouble(), double(0xFFFF & ~(1 << 8)));
        QCOMPARE(days.at(0).toObject().value("SoundHi").toDouble(), double(0xFFFF));
    }

    // The recorder's IP channels as a person manages them: a channel is freed, the recorder's search
    // finds the cameras without a channel, a found camera is added to the free channel or given a new
    // address, and a camera typed in is given to a free channel. What the recorder refuses, and what
    // the page refuses before asking, is said beside the buttons.
    void managesTheIpChannelsThroughTheSearch()
    {
        PageReader reader;
        // Waits for the exact text beside the buttons, so each step below is over before the next
        // one starts.
        const auto saidBeside = [&](const char *text) {
            return QTest::qWaitFor([&] { return saveMessage() == QLatin1String(text); }, 20000);
        };
        QVERIFY(
            openPage("ipchannels", "document.querySelectorAll('#ipChannelTable tr[data-ch]').length === 8"));
        int before = setsOf(530);
        js("document.getElementById('btnIpDelete').click()");
        QVERIFY(saidBeside("Tick the channels to free first."));
        QCOMPARE(setsOf(530), before);
        // Frees the eighth channel, the only free one from here on; the "free channels: 1" further
        // down depends on it.
        js("document.querySelector('#ipChannelTable input.pick[data-ch=\"7\"]').click();"
           "document.getElementById('btnIpDelete').click()");
        QVERIFY(saidBeside("The ticked channels are free."));
        QVERIFY(js("document.querySelector('#ipChannelTable tr[data-ch=\"7\"]').innerText")
                    .toString()
                    .contains("Not used"));
        // A freed channel stays in the list with Enable 0. The list keeps its length, so the
        // positions of the other channels do not move.
        QCOMPARE(reader.read(m_nvr, 530).toArray().at(7).toObject().value("Enable").toInt(), 0);

        js("document.getElementById('btnIpSearch').click()");
        QVERIFY(waitJs("document.querySelectorAll('#ipFoundTable tr[data-found]').length > 0"));
        const QString found =
            js("Array.prototype.map.call(document.querySelectorAll('#ipFoundTable tr[data-found]'),"
               " function (r) { return r.children[1].textContent; }).join(' ')")
                .toString();
        for (const char *address : {"192.168.1.108", "192.168.1.65", "192.168.1.66", "192.168.1.90"})
            QVERIFY2(found.contains(QLatin1String(address)), qPrintable(found));
        // A camera that already serves a channel is not offered by the search.
        QVERIFY2(!found.contains("192.168.1.101"), qPrintable(found));
        // Clicks the box in the row whose second cell is the address. A click toggles, so calling
        // this twice for one address takes the tick away again, and an address that is not in the
        // table changes nothing.
        const auto tick = [&](const QString &address) {
            js(QStringLiteral(
                   "Array.prototype.forEach.call(document.querySelectorAll('#ipFoundTable tr[data-found]'),"
                   " function (r) { if (r.children[1].textContent === '%1') {"
                   " r.querySelector('input').click(); } }); true")
                   .arg(address));
        };
        before = setsOf(530);
        js("document.getElementById('btnIpAdd').click()");
        QVERIFY(saidBeside("Tick the cameras to add first."));
        // Two ticked cameras are too many for both buttons: there is one free channel for adding,
        // and the address form takes a single camera.
        tick("192.168.1.65");
        tick("192.168.1.66");
        js("document.getElementById('btnIpAdd').click()");
        QVERIFY(saidBeside("Not enough free channels for the ticked cameras; free channels: 1"));
        js("document.getElementById('btnIpNetwork').click()");
        QVERIFY(saidBeside("Tick one camera first."));
        // All the refusals since the count was taken came from the page, so the recorder must not
        // have been sent a set.
        QCOMPARE(setsOf(530), before);
        // The first two calls take the earlier ticks away and the third sets a new one, which
        // leaves one camera for the one free channel.
        tick("192.168.1.65");
        tick("192.168.1.66");
        tick("192.168.1.108");
        shot(QStringLiteral("web-config-ip-channel-search.png"));
        js("document.getElementById('btnIpAdd').click()");
        QVERIFY(saidBeside("The camera was added."));
        QJsonObject eighth = reader.read(m_nvr, 530).toArray().at(7).toObject();
        QCOMPARE(eighth.value("Enable").toInt(), 1);
        QCOMPARE(eighth.value("sIPAddr").toString(), QString("192.168.1.108"));
        QVERIFY(js("document.querySelector('#ipChannelTable tr[data-ch=\"7\"]').innerText")
                    .toString()
                    .contains("192.168.1.108"));

        // A found camera's own address, changed through the recorder with the camera's account.
        js("document.getElementById('btnIpSearch').click()");
        QVERIFY(waitJs("document.querySelectorAll('#ipFoundTable tr[data-found]').length > 0"));
        tick("192.168.1.66");
        js("document.getElementById('btnIpNetwork').click()");
        QVERIFY(waitJs("!!document.getElementById('f_netIp')"));
        // The form starts out with the camera's present settings, so only what is to change has to
        // be typed.
        QCOMPARE(value("f_netMask"), QString("255.255.255.0"));
        setField("f_netIp", "192.168.1.67");
        // With a wrong account the change is refused, and the form stays open with the new address
        // in it. The second try therefore corrects the password alone.
        setField("f_netPassword", "wrong");
        js("document.getElementById('btnNetSave').click()");
        QVERIFY(saidBeside("The device did not accept the settings."));
        setField("f_netPassword", "admin123");
        js("document.getElementById('btnNetSave').click()");
        QVERIFY(QTest::qWaitFor(
            [&] {
                return js("Array.prototype.some.call(document.querySelectorAll('#ipFoundTable td'),"
                          " function (c) { return c.textContent === '192.168.1.67'; })")
                    .toBool();
            },
            20000));
        QString moved;
        // The address is taken from the simulated camera itself, since the table in the page could
        // show the new one without the camera having it.
        kxsim::WorldControl::instance().withDevice(QStringLiteral("ipc-fisheye"),
                                                   [&](const kxsim::Device &d) { moved = d.address; });
        QCOMPARE(moved, QString("192.168.1.67"));

        // A camera typed in for a free channel: the channel is given it.
        js("document.querySelector('#ipChannelTable input.pick[data-ch=\"6\"]').click();"
           "document.getElementById('btnIpDelete').click()");
        QVERIFY(saidBeside("The ticked channels are free."));
        // The freed channel's camera is found again and, one of the recorder's own, readdressed by it.
        js("document.getElementById('btnIpSearch').click()");
        QVERIFY(
            waitJs("Array.prototype.some.call(document.querySelectorAll('#ipFoundTable td'),"
                   " function (c) { return c.textContent === '192.168.1.107'; })"));
        tick("192.168.1.107");
        js("document.getElementById('btnIpNetwork').click()");
        QVERIFY(waitJs("!!document.getElementById('f_netIp')"));
        // Only the address is typed here; unlike for the camera before, no password is given.
        setField("f_netIp", "192.168.1.117");
        js("document.getElementById('btnNetSave').click()");
        QVERIFY(QTest::qWaitFor(
            [&] {
                return js("Array.prototype.some.call(document.querySelectorAll('#ipFoundTable td'),"
                          " function (c) { return c.textContent === '192.168.1.117'; })")
                    .toBool();
            },
            20000));
        js("document.querySelector('#ipChannelTable tr[data-ch=\"6\"] td:nth-child(2)').click()");
        QVERIFY(waitJs("!!document.getElementById('f_ip')"));
        // For a free channel the Save button has another text but keeps its id, so the script
        // below still finds it.
        QCOMPARE(js("document.getElementById('btnSave').textContent").toString(), QString("Add camera"));
        setField("f_ip", "192.168.1.90");
        setField("f_port", "80");
        setField("f_protocol", "1");
        setField("f_password", "admin");
        shot(QStringLiteral("web-config-ip-channels.png"));
        js("document.getElementById('btnSave').click()");
        QVERIFY(saidBeside("The camera was added."));
        // Channels are counted from 0 in the list, so the seventh is entry 6, the one with data-ch
        // 6 in the table.
        const QJsonObject seventh = reader.read(m_nvr, 530).toArray().at(6).toObject();
        QCOMPARE(seventh.value("Enable").toInt(), 1);
        QCOMPARE(seventh.value("sIPAddr").toString(), QString("192.168.1.90"));
        QCOMPARE(seventh.value("Port").toInt(), 80);
        QCOMPARE(seventh.value("Protocol").toInt(), 1);
    }

    // The page stays open when its user changes; what it sends then needs the device right of the
    // user logged in now: a save, a command and an upgrade are refused with a notice, the page says
    // the save failed, and the recorder is asked nothing.
    void aUserWithoutTheDeviceRightChangesNothing_data()
    {
        // A command the page's script sends (empty: the page's own save, upgrade and face deletion),
        // the answer it awaits (main and sub type), what the answer holds and whether it is refused.
        QTest::addColumn<QString>("command");
        // The two numbers are put as they are between the brackets of KX.once, so "19, 0" becomes
        // KX.once(19, 0).
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("answerHolds");
        QTest::addColumn<bool>("refused");
        // The row without a command takes the other branch of the test, where the page's own
        // buttons are used.
        QTest::newRow("settings save, upgrade, face deletion") << QString() << QString() << QString() << true;
        QTest::newRow("direct query set")
            << "KX.command({msgID: 138, SubType: 0, Data: {param: {msgType: 'setNetBase',"
               " data: {HttpPort: 8081}}}})"
            << "19, 0"
            << "\"no right\"" << true;
        // The same command number as in the row above, but a read. The right is asked for by the
        // msgType inside, so a check on the number alone would get one of the two rows wrong.
        QTest::newRow("direct query read")
            << "KX.command({msgID: 138, SubType: 0, Data: {param: {msgType: 'getNetBase', data: {}}}})"
            << "19, 0"
            << "\"success\"" << false;
        QTest::newRow("channel file import")
            << "KX.command({msgID: 139, SubType: 141, Data: {data: {Channel: [1], filePath: '/tmp/x.bin'}}})"
            << "55, 141"
            << "\"no right\"" << true;
    }

    // Collects its findings in variables and checks them only after the clerk is signed out. A
    // failed QVERIFY returns at once and would otherwise leave him signed in for the slots that
    // follow.
    void aUserWithoutTheDeviceRightChangesNothing()
    {
        QFETCH(QString, command);
        QFETCH(QString, answer);
        QFETCH(QString, answerHolds);
        QFETCH(bool, refused);
        QVERIFY(openPage("time", "!!document.getElementById('f_DSTSet_Year')"));
        // The face right is taken away for the face deletion in the first branch; the device right
        // is already off for every clerk.
        signInClerk([](KXUser *clerk) {
            clerk->FaceOP = false;
            clerk->LogOP = true;
        });
        kxsim::WorldControl::instance().clearJournal();
        Widget_Popup *popup = Model_MsgHelper::instance()->popup();
        if (popup)
            popup->hide();
        // These start with the values that pass, since a row with a command does not touch them
        // and the checks at the end are the same for all rows. Only refusalShown is set in both
        // branches and so starts as false.
        bool saveFailed = true, upgradeRefused = true, readRefused = false, deleteRefused = true;
        QString upgradeAnswer = QStringLiteral("\"not started\""), pageAnswer;
        bool refusalShown = false;
        if (command.isEmpty()) {
            setField("f_DSTSet_Year", "2031");
            js("document.getElementById('btnSave').click()");
            saveFailed = QTest::qWaitFor(
                [&] {
                    return saveMessage() == QLatin1String("Your account has no right to make this change.");
                },
                20000);
            // Fetched again because there may have been no popup before the first notice, as the
            // check above allows for.
            popup = Model_MsgHelper::instance()->popup();
            refusalShown = popup && popup->isVisible() &&
                           popup->contentText() == textById(Text::YourAccountHasNoRightTo) &&
                           popup->noticeKind() == NoticeKind::Error;
            // Sends two commands. The refusal of the upgrade comes back as an answer that can be
            // waited for; the second command is judged only by the journal counts below.
            js("KX.once(6, 38).then(function (r) { window.__upgradeRefused = r; });"
               "KX.command({msgID: 36, SubType: 38, Data: {FilePath: '/tmp/x.sw', Channelmask: 0}});"
               "KX.command({msgID: 125, SubType: 0, Data: {CmdMainType: 1, CmdSubType: 2}}); true");
            upgradeRefused = waitJs("!!window.__upgradeRefused");
            upgradeAnswer = js("JSON.stringify(window.__upgradeRefused)").toString();
            // A face deletion the page asks for needs the face right; a read of the faces does not.
            popup->hide();
            // Called directly and not through the page's script, so the popup can be looked at on
            // the next line.
            m_page->faceWebReq(QJsonObject{{"Data", QJsonObject{{"msgType", "AI_getAddedFacesId"},
                                                                {"data", QJsonObject{{"MsgId", "r"}}}}}});
            readRefused = popup->isVisible();
            m_page->faceWebReq(QJsonObject{
                {"Data", QJsonObject{{"msgType", "AI_deleteFaces"}, {"data", QJsonObject{{"MsgId", "d"}}}}}});
            deleteRefused =
                popup->isVisible() && popup->contentText() == textById(Text::YourAccountHasNoRightTo);
        } else {
            // The old answer is cleared, the listener set and the command sent in one script and
            // in this order, so neither an answer from an earlier row nor a very quick one can
            // mislead the wait.
            js(QStringLiteral(
                   "window.__answer = undefined; KX.once(%1).then(function (r) { window.__answer = r; });"
                   " %2; true")
                   .arg(answer, command));
            const bool answered = waitJs("window.__answer !== undefined");
            pageAnswer =
                answered ? js("JSON.stringify(window.__answer)").toString() : QStringLiteral("<none>");
            popup = Model_MsgHelper::instance()->popup();
            const bool shown = popup && popup->isVisible();
            // A refused command needs a visible notice with the right text and of the error kind.
            // For the read, no notice at all may be visible.
            refusalShown = refused
                               ? shown && popup->contentText() == textById(Text::YourAccountHasNoRightTo) &&
                                     popup->noticeKind() == NoticeKind::Error
                               : !shown;
        }
        // Lets events that are still queued run first, so that a change they would cause is
        // counted.
        QCoreApplication::processEvents();
        // Adds up four kinds of journal entry, so a change is noticed whichever way it took to the
        // device.
        const int changes = kxsim::WorldControl::instance().journal(QStringLiteral("param set")).size() +
                            kxsim::WorldControl::instance().journal(QStringLiteral("json set")).size() +
                            kxsim::WorldControl::instance().journal(QStringLiteral("simple command")).size() +
                            kxsim::WorldControl::instance().journal(QStringLiteral("upgrade")).size();
        // Signed out here, before the first check that could end the slot.
        KXCurUserRight::setCurrentUser(nullptr);
        userrights::setSessionActive(false);
        QVERIFY2(saveFailed, qPrintable(saveMessage()));
        QVERIFY(refusalShown);
        QVERIFY(upgradeRefused);
        QVERIFY2(upgradeAnswer.contains("\"not started\""), qPrintable(upgradeAnswer));
        QCOMPARE(changes, 0);
        QVERIFY(!readRefused);
        QVERIFY(deleteRefused);
        QVERIFY2(pageAnswer.contains(answerHolds), qPrintable(pageAnswer));
        PageReader reader;
        // 2031 is the year typed into the form by the first row, and the recorder must not have
        // taken it.
        QVERIFY(reader.read(m_nvr, 524).toObject().value("DSTSet").toObject().value("Year").toInt() != 2031);
    }

    // Every change a person makes on the page while the user logged in has no device right: each is
    // refused where it is made, beside its button, as a refusal for lack of the right (not as a
    // setting the device did not take, never as a success), with the error notice, and the device is
    // asked nothing. Reads (a page, the camera search) still answer. A refusal of the device's own
    // account reads as such.
    void everyChangeOfAUserWithoutTheDeviceRightIsRefusedWhereItIsMade()
    {
        // One row of the table below. The page is opened until ready holds, prepare does what has
        // to come before the change, act is the click under test, and shownIn is the id of the
        // element that tells its result. act is placed between other statements of a script, so it
        // is written without a semicolon at its end.
        struct Case {
            const char *change;
            const char *page;
            const char *ready;
            std::function<bool()> prepare;  // as a user who may change the device
            const char *act;                // as the user without the right
            const char *shownIn;            // the element that tells the result
        };
        // Like a wait on saveMessage, but for any element by its id; the text has to match in full
        // within 20 seconds.
        const auto said = [&](const char *where, const char *text) {
            return QTest::qWaitFor(
                [&] {
                    return js(QStringLiteral("document.getElementById('%1').textContent").arg(where))
                               .toString() == QLatin1String(text);
                },
                20000);
        };
        // The recorder's last channel free (freed by the administrator when it is used).
        const auto lastChannelFree = [&] {
            // A box on the channel's row is taken as the sign that it is in use. Then the channel
            // is freed; otherwise nothing is done, so several cases can call this without minding
            // what ran before them.
            if (js("!!document.querySelector('#ipChannelTable input.pick[data-ch=\"7\"]')").toBool()) {
                js("document.querySelector('#ipChannelTable input.pick[data-ch=\"7\"]').click();"
                   "document.getElementById('btnIpDelete').click(); true");
                if (!said("saveMsg", "The ticked channels are free."))
                    return false;
            }
            return waitJs("!!document.querySelector('#ipChannelTable tr[data-ch=\"7\"] td.unused')");
        };
        // Ticks the first camera found, whichever it is. If the search brings none in time, the
        // result is false, and the case is reported as one that could not be made ready.
        const auto cameraFoundAndTicked = [&] {
            js("document.getElementById('btnIpSearch').click(); true");
            if (!waitJs("document.querySelectorAll('#ipFoundTable tr[data-found]').length > 0"))
                return false;
            js("document.querySelector('#ipFoundTable input.pick').click(); true");
            return true;
        };
        QTemporaryDir files;
        // This one small file serves both as the parameter file and as the firmware, since the
        // clerk's request has to be refused before its content matters.
        const QString parameterFile = files.filePath(QStringLiteral("channel1.bin"));
        QFile made(parameterFile);
        QVERIFY(made.open(QIODevice::WriteOnly));
        made.write("parameters");
        made.close();
        // The page's file button answered with the parameter file; true once the page names it.
        const auto chooseFile = [&](const char *button, const char *label) {
            // Set for one dialog and cleared below before the result is returned, whether or not
            // the page took the file.
            KXFileDialog::answerHook() = [parameterFile](QFileDialog *dialog) {
                dialog->selectFile(parameterFile);
                static_cast<QDialog *>(dialog)->accept();
            };
            js(QStringLiteral("document.getElementById('%1').click(); true").arg(QLatin1String(button)));
            const bool chosen = QTest::qWaitFor(
                [&] {
                    return js(QStringLiteral("document.getElementById('%1').textContent")
                                  .arg(QLatin1String(label)))
                               .toString() == parameterFile;
                },
                20000);
            KXFileDialog::answerHook() = nullptr;
            return chosen;
        };
        // A case that only needs its page open has a prepare that just returns true. Cases that
        // need a free channel or a found camera provide it themselves, so no row relies on the one
        // before it.
        const Case cases[] = {
            {"settings save", "maintain", "!!document.getElementById('f_IRLed')", [] { return true; },
             "document.getElementById('btnSave').click()", "saveMsg"},
            {"schedule save", "recplan", "!!document.getElementById('scheduleGrid')", [] { return true; },
             "document.getElementById('btnSave').click()", "saveMsg"},
            {"restore of default settings", "restore", "!!document.getElementById('f_DisplaySet_flag')",
             [&] {
                 // Goes as far as the question whether to restore, so the clerk's only act is to
                 // answer it with yes.
                 js("document.getElementById('f_DisplaySet_flag').click();"
                    "document.getElementById('btnRestore').click(); true");
                 return waitJs("document.getElementById('restoreConfirm').style.display === ''");
             },
             "document.getElementById('btnRestoreYes').click()", "saveMsg"},
            {"channels freed", "ipchannels", "!!document.querySelector('#ipChannelTable input.pick')",
             [&] {
                 js("document.querySelector('#ipChannelTable input.pick').click(); true");
                 return true;
             },
             "document.getElementById('btnIpDelete').click()", "saveMsg"},
            {"a used channel's camera changed", "ipchannels",
             "!!document.querySelector('#ipChannelTable input.pick')",
             [&] {
                 js("document.querySelector('#ipChannelTable tr[data-ch=\"0\"] td:nth-child(2)').click(); "
                    "true");
                 return waitJs("!!document.getElementById('f_ip')");
             },
             "document.getElementById('btnSave').click()", "saveMsg"},
            {"found cameras added", "ipchannels",
             "document.querySelectorAll('#ipChannelTable tr[data-ch]').length === 8",
             [&] { return lastChannelFree() && cameraFoundAndTicked(); },
             "document.getElementById('btnIpAdd').click()", "saveMsg"},
            {"a free channel given a camera", "ipchannels",
             "document.querySelectorAll('#ipChannelTable tr[data-ch]').length === 8",
             [&] {
                 if (!lastChannelFree())
                     return false;
                 js("document.querySelector('#ipChannelTable tr[data-ch=\"7\"] td:nth-child(2)').click(); "
                    "true");
                 if (!waitJs("!!document.getElementById('f_ip')"))
                     return false;
                 setField("f_ip", "192.168.1.90");
                 setField("f_password", "admin");
                 return true;
             },
             "document.getElementById('btnSave').click()", "saveMsg"},
            {"a found camera's address changed", "ipchannels",
             "document.querySelectorAll('#ipChannelTable tr[data-ch]').length === 8",
             [&] {
                 if (!cameraFoundAndTicked())
                     return false;
                 js("document.getElementById('btnIpNetwork').click(); true");
                 if (!waitJs("!!document.getElementById('f_netIp')"))
                     return false;
                 setField("f_netIp", "192.168.1.77");
                 return true;
             },
             "document.getElementById('btnNetSave').click()", "saveMsg"},
            {"channel parameter file import", "chnfile", "!!document.getElementById('btnImport')",
             [&] {
                 const bool chosen = chooseFile("btnChooseImport", "importFile");
                 js("document.querySelector('#channelChecks input[value=\"0\"]').checked = true; true");
                 return chosen;
             },
             "document.getElementById('btnImport').click()", "pageMsg"},
            {"firmware upgrade", "upgrade", "!!document.getElementById('btnUpgrade')",
             [&] { return chooseFile("btnChooseFirmware", "upgradeFile"); },
             "document.getElementById('btnUpgrade').click()", "pageMsg"},
            {"upgrade stop", "upgrade", "!!document.getElementById('btnStopUpgrade')", [] { return true; },
             "document.getElementById('btnStopUpgrade').click()", "pageMsg"},
        };
        // Problems are gathered over all cases and checked once at the end, so a single run names
        // each change that went wrong, and by then the clerk is signed out.
        QStringList failures;
        for (const Case &c : cases) {
            const QString name = QString::fromLatin1(c.change);
            // prepare runs only if the page has opened. The continue comes before the clerk is
            // signed in, so there is nothing to undo.
            if (!openPage(c.page, c.ready) || !c.prepare()) {
                failures << name + QStringLiteral(": the change could not be made ready");
                continue;
            }
            // Signed in only now because the preparation may itself change the device, for
            // instance by freeing a channel. The journal is emptied after it for the same reason.
            signInClerk();
            kxsim::WorldControl::instance().clearJournal();
            if (Widget_Popup *popup = Model_MsgHelper::instance()->popup())
                popup->hide();
            // Empties the result line in the same script just before the act, so a text left by
            // the preparation, such as that of a freed channel, cannot pass for the answer.
            js(QStringLiteral("document.getElementById('%1').textContent = ''; %2; true")
                   .arg(c.shownIn, c.act));
            QString text;
            QString kind;
            (void)QTest::qWaitFor(
                [&] {
                    // The text is kept outside the wait, so the last one read is at hand for the
                    // failure message even when the time runs out. The interim "Saving..." is not
                    // taken as a result.
                    text = js(QStringLiteral("document.getElementById('%1').textContent").arg(c.shownIn))
                               .toString();
                    return !text.isEmpty() && text != QLatin1String("Saving...");
                },
                20000);
            // The class is compared as a whole with "error" below, so the right words shown in the
            // style of a success still count as a failure.
            kind = js(QStringLiteral("document.getElementById('%1').className").arg(c.shownIn)).toString();
            Widget_Popup *popup = Model_MsgHelper::instance()->popup();
            const bool noticed = popup && popup->isVisible() &&
                                 popup->contentText() == textById(Text::YourAccountHasNoRightTo) &&
                                 popup->noticeKind() == NoticeKind::Error;
            QCoreApplication::processEvents();
            const kxsim::WorldControl &world = kxsim::WorldControl::instance();
            const int changes = world.journal(QStringLiteral("param set")).size() +
                                world.journal(QStringLiteral("json set")).size() +
                                world.journal(QStringLiteral("simple command")).size() +
                                world.journal(QStringLiteral("upgrade")).size();
            KXCurUserRight::setCurrentUser(nullptr);
            userrights::setSessionActive(false);
            if (text != QLatin1String("Your account has no right to make this change.") || kind != "error")
                failures << QStringLiteral("%1: the page said \"%2\" (%3)").arg(name, text, kind);
            // c refers to the element in the table itself, so its address tells whether this is
            // the first row, the only one that gets a picture.
            if (!noticed)
                failures << name + QStringLiteral(": no refusal notice shown as an error");
            else if (&c == &cases[0])
                shot(QStringLiteral("web-config-no-right.png"));
            if (changes)
                failures << name + QStringLiteral(": the device was asked to change something");
        }
        if (Widget_Popup *popup = Model_MsgHelper::instance()->popup())
            popup->hide();

        // The device refuses its own account the change: the page says so.
        QVERIFY(openPage("maintain", "!!document.getElementById('f_IRLed')"));
        // One scripted failure at the device. No clerk is signed in any more, so this refusal
        // comes from the device and not from the application's own check of rights, and the page
        // words it differently.
        kxsim::WorldControl::instance().failNext(kxsim::Call::ParamSet, 2);
        js("document.getElementById('btnSave').click(); true");
        const bool deviceRefusal = QTest::qWaitFor(
            [&] {
                return saveMessage() == QLatin1String("The user of the device has no right to change this.");
            },
            20000);
        // ... and to see a page: the page says so, with nothing to save.
        kxsim::WorldControl::instance().failNext(kxsim::Call::ParamQuery, 2);
        // The menu entry is clicked without openPage, since the form will not appear and there is
        // no element to wait for.
        js("document.querySelector('[data-page=\"chninfo\"]').click(); true");
        const bool readRefusal = QTest::qWaitFor(
            [&] {
                return pageMessage() == QLatin1String("The user of the device has no right to see this.");
            },
            20000);
        // Read now and checked later, like the other two results, so that the scripted failures
        // are cleared in any case.
        const bool nothingToSave = !js("!!document.getElementById('btnSave')").toBool();
        // Comes before the checks: if one of them fails, no failure that is still waiting reaches
        // the slots after this one.
        kxsim::WorldControl::instance().clearFailures();
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        QVERIFY2(deviceRefusal, qPrintable(saveMessage()));
        QVERIFY2(readRefusal, qPrintable(pageMessage()));
        QVERIFY(nothingToSave);
    }

    // Looking is no change: the device status page asks the device for its state every few seconds,
    // and a user without the device right sees it as any other does, without refusal notices.
    void aUserWithoutTheDeviceRightSeesTheDeviceStatus()
    {
        QVERIFY(openPage("time", "!!document.getElementById('f_DSTSet_Year')"));
        signInClerk();
        Widget_Popup *popup = Model_MsgHelper::instance()->popup();
        if (popup)
            popup->hide();
        bool refusalShown = false;
        // Meant to be used as a condition that never holds. Since it returns false, qWaitFor calls
        // it again until the time is up, and a notice seen once stays noted in refusalShown even
        // if it is hidden afterwards.
        const auto noticeWatch = [&] {
            popup = Model_MsgHelper::instance()->popup();
            refusalShown = refusalShown || (popup && popup->isVisible());
            return false;
        };
        const bool opened = openPage("status", "!!document.getElementById('alarmList')");
        const bool statesShown = QTest::qWaitFor(
            [&] {
                // Looks for a notice in each round, so one that comes and goes while the table is
                // still filling is not missed.
                noticeWatch();
                return js("document.getElementById('channelStates').rows.length").toInt() >= 4 &&
                       js("document.getElementById('alarmList').textContent.indexOf('No alarm') >= 0")
                           .toBool();
            },
            20000);
        // Two more of the page's periodic asks.
        (void)QTest::qWaitFor(noticeWatch, 7000);
        KXCurUserRight::setCurrentUser(nullptr);
        userrights::setSessionActive(false);
        QVERIFY(opened);
        QVERIFY(statesShown);
        QVERIFY(!refusalShown);
    }

    // The device's link states reach the page as their own sub types, and only once the page's
    // login was answered; the answer asks the recorder for its channel and device status, whose
    // reports reach the page. A page bound to the recorder, its script never loaded.
    void linkStatesReachThePageOnlyAfterItsLogin_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("subType");  // -1: nothing is sent
        // Pairs of a state and the sub type expected for it. There is no fixed offset: 5 leads to
        // 104, 6 to 8 add 100 and 9 to 12 add 101, so every state has its own row. The last four
        // have no sub type and must send nothing.
        const QList<QPair<int, int>> table{{2, 2},   {3, 3},   {5, 104},  {6, 106},  {7, 107},
                                           {8, 108}, {9, 110}, {10, 111}, {11, 112}, {12, 113},
                                           {0, -1},  {4, -1},  {13, -1},  {14, -1}};
        for (const auto &row : table)
            QTest::addRow("state %d", row.first) << row.first << row.second;
    }
    void linkStatesReachThePageOnlyAfterItsLogin()
    {
        QFETCH(int, state);
        QFETCH(int, subType);
        // Each row gets a page of its own that is not logged in yet; m_page has been logged in
        // since initTestCase and could not show the state before.
        kxWebPage probe(Model_AppConfig::instance(), *Model_MsgHelper::instance());
        probe.setDevice(m_nvr);
        QList<QJsonObject> sent;
        connect(probe.webView()->conext(), &kxWebConext::sendToWebData, &probe,
                [&](const QString &text) { sent << QJsonDocument::fromJson(text.toUtf8()).object(); });
        // Counts instead of looking for one, because the login answer and the link state may each
        // be sent only once.
        const auto sentOf = [&](int main, int sub) {
            int n = 0;
            for (const QJsonObject &m : sent)
                n += m.value("MainType").toInt() == main && m.value("SubType").toInt() == sub ? 1 : 0;
            return n;
        };
        // The same call is made again after the login, so the login is the only difference between
        // the two.
        probe.connectStatus(state);
        QVERIFY(sent.isEmpty());
        probe.LoginRspToWeb(true);
        QVERIFY(probe.isWebLoggedIn());
        QCOMPARE(sentOf(0, 101), 1);
        // Both reports are awaited before the list is emptied; one that came in later would spoil
        // the count of exactly one message below.
        QVERIFY(QTest::qWaitFor([&] { return sentOf(3, 611) > 0 && sentOf(3, 610) > 0; }, 20000));
        sent.clear();
        probe.connectStatus(state);
        if (subType < 0) {
            QVERIFY(sent.isEmpty());
        } else {
            QCOMPARE(sent.size(), 1);
            QCOMPARE(sentOf(0, subType), 1);
            // The sub type says everything, so the message has no Data at all, not even an empty
            // one.
            QVERIFY(!sent.first().contains("Data"));
        }
    }

    // A page of the device table has no owner window: its page-load reply says 0 x 0; a size
    // change of its frame reaches the page script as main type 57.
    void aPageWithoutOwnerReportsNoSizeAndPassesSizeChanges()
    {
        kxWebPage probe(Model_AppConfig::instance(), *Model_MsgHelper::instance());
        probe.setDevice(m_nvr);
        QList<QJsonObject> sent;
        connect(probe.webView()->conext(), &kxWebConext::sendToWebData, &probe,
                [&](const QString &text) { sent << QJsonDocument::fromJson(text.toUtf8()).object(); });
        // Called by hand, so the reply is built at once and no page has to load in the browser.
        probe.pageLoadFinished(true);
        // The reply is JSON inside JSON: data in the envelope is a text that has to be parsed a
        // second time.
        const QJsonObject reply =
            QJsonDocument::fromJson(probe.webView()->conext()->lastObject().value("data").toString().toUtf8())
                .object();
        // With -1 as the default a missing key fails the comparison; with the usual default it
        // would read as 0 and pass.
        QCOMPARE(reply.value("width").toInt(-1), 0);
        QCOMPARE(reply.value("height").toInt(-1), 0);
        QVERIFY(!reply.contains("password"));
        sent.clear();
        // Exactly one message is expected, and its Data is compared as a whole, so an additional
        // key would be noticed too.
        probe.SendChangeSize(1200, 700);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().value("MainType").toInt(), 57);
        QCOMPARE(sent.first().value("Data").toObject(),
                 (QJsonObject{{"width", 1200}, {"height", 700}, {"Code", 0}}));
    }

    // A device that never gives its login answer: the waiting ends after the login time and says
    // so; the page may be opened again.
    void aLoginThatNeverComesEndsWithItsNotice()
    {
        // No one logs this device in, so its state cannot turn to success while the page waits for
        // it.
        DeviceIteminfo offline;
        offline.Name = QStringLiteral("Gate");
        offline.User = QStringLiteral("admin");
        kxWebPage page(Model_AppConfig::instance(), *Model_MsgHelper::instance());
        page.setDevice(&offline);
        page.setLoginTimeoutMs(1500);
        if (Widget_Popup *popup = Model_MsgHelper::instance()->popup())
            popup->hide();
        // Waits inside for the login until the 1.5 seconds set above have passed; the notice has
        // to be up when it returns, as it is checked without a further wait.
        page.openLoginPage(0, QStringLiteral("KX"), QStringLiteral("ENU"));
        QVERIFY(!page.isWebLoggedIn());
        Widget_Popup *popup = Model_MsgHelper::instance()->popup();
        QVERIFY(popup && popup->isVisible());
        QCOMPARE(popup->contentText(), textById(Text::TheDeviceDidNotAnswerThe_987));
        // A login that never came is a failure, never shown as a success.
        QCOMPARE(popup->noticeKind(), NoticeKind::Error);
        QVERIFY(!popup->iconIsSuccess());
        popup->hide();
    }

    void theDeviceTablesRemoteSettingOpensThePage()
    {
        // The start-up installs the opener; the device table's row button reaches it.
        kxwebconfig::install(Model_ServiceLocator::service<DeviceRoster>(), Model_AppConfig::instance(),
                             *Model_MsgHelper::instance());
        widget_device_table table(devtest::context());
        table.resize(1000, 400);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        bool loggedIn = false;
        // Registered before the click, because the page opens as a modal window: the click below
        // returns only after that window is closed, and what is to be done in it has to be waiting
        // already.
        userstest::whenModal<kxWebPage>(
            [&](kxWebPage *page) {
                // Inside the lambda QVERIFY leaves only the lambda. loggedIn then stays false, and
                // the check at the end of the slot fails as well.
                QVERIFY(page);
                loggedIn =
                    page->isWebLoggedIn() && QTest::qWaitFor([&] { return page->isPageLoaded(); }, 30000);
                // Escape closes the modal window, and only then can the click that opened it
                // return.
                QTest::keyClick(page->window(), Qt::Key_Escape);
            },
            120000);
        // Row 0 is the recorder, the one device that initTestCase loaded.
        devtest::clickRowButton(table, 0, 1);
        QVERIFY(loggedIn);
    }
};
KX_TEST(TstWebConfig)
#include "tst_web_config.moc"
