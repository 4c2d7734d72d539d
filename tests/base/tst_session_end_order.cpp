#include "kx_test.h"

#include "base/session_end.h"

#include <string>
#include <vector>

// The steps of a session's end: the parts before the registries they reach each other through,
// whatever order the files registered in; a name registered again replaces its step; every end runs
// them all again.
class TstSessionEndOrder : public QObject {
    Q_OBJECT

private slots:
    void partsEndBeforeTheRegistries()
    {
        std::vector<std::string> ran;
        kxsession::addEndStep(
            "test.registry", [&] { ran.push_back("registry"); }, kxsession::EndOrder::Registries);
        kxsession::addEndStep("test.partA", [&] { ran.push_back("old A"); });
        kxsession::addEndStep("test.partB", [&] { ran.push_back("B"); });
        kxsession::addEndStep("test.partA", [&] { ran.push_back("A"); });
        kxsession::endSession();
        QCOMPARE(ran, (std::vector<std::string>{"B", "A", "registry"}));
        kxsession::endSession();
        QCOMPARE(ran.size(), size_t(6));
        for (const char *name : {"test.registry", "test.partA", "test.partB"})
            kxsession::addEndStep(name, {});
        kxsession::endSession();
        QCOMPARE(ran.size(), size_t(6));
    }
};

KX_TEST(TstSessionEndOrder)
#include "tst_session_end_order.moc"
