// Failures escaping a handler end in the error box, and the program goes on.
#include "platform/Application.h"
#include "platform/MessageBoxes.h"
#include "errors/Error.h"
#include "QtPrinting.h"

#include <QProcess>
#include <QWidget>
#include <QProcessEnvironment>
#include <QTextStream>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

using namespace tarvik;

namespace {

// Fails on every user event with what the event's number selects.
class FailingObject : public QObject {
public:
    int delivered = 0;

protected:
    bool event(QEvent* event) override
    {
        switch (int(event->type()) - int(QEvent::User)) {
        case 0: throw Error(QStringLiteral("Table1: Поле 'NT' должно быть числом"));
        case 1: throw std::runtime_error("диск полон");
        case 2: throw 42;
        case 3: ++delivered; return true;
        default: return QObject::event(event);
        }
    }
};

// Fails while it is being shown, as a grid failing to read its rows would.
class FailingWhenShown : public QWidget {
protected:
    void showEvent(QShowEvent*) override { throw Error(QStringLiteral("не удалось прочитать строки")); }
};

QEvent::Type userEvent(int n)
{
    return QEvent::Type(int(QEvent::User) + n);
}

// The test program's main() builds a plain QApplication, and there can be
// only one. So the Application is tried in a child run of this program,
// started with TARVIK_APPLICATION_PROBE: it does its work here, before
// main() runs, prints the boxes it was asked for, and exits.
int runApplicationProbe()
{
    int argc = 1;
    char name[] = "probe";
    char* argv[] = {name, nullptr};
    QTextStream out(stdout);
    {
        Application app(argc, argv);
        setBoxAnswerer([&](const BoxRequest& request) {
            out << "box:" << request.caption << ':' << request.text << '\n';
            return BoxReply{BoxAnswer::Ok, {}};
        });
        FailingObject object;
        for (int n = 0; n < 3; ++n) {
            QEvent failing(userEvent(n));
            QCoreApplication::sendEvent(&object, &failing);
        }
        QCoreApplication::postEvent(&object, new QEvent(userEvent(0)));
        QCoreApplication::postEvent(&object, new QEvent(userEvent(3)));
        QCoreApplication::sendPostedEvents(&object);
        out << "delivered:" << object.delivered << '\n';
        {
            // The box waits until the window stands: no event loop of its
            // own runs inside show().
            FailingWhenShown window;
            window.show();
            out << "shown:" << window.isVisible() << '\n';
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
        }
        out << "name:" << QCoreApplication::applicationName() << '\n';
        setBoxAnswerer({});
    }
    out.flush();
    return 0;
}

[[maybe_unused]] const bool probeRan = qEnvironmentVariableIsSet("TARVIK_APPLICATION_PROBE") && (std::exit(runApplicationProbe()), true);

TEST(Application, NotifyShowsHandlerFailuresAndGoesOn)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TARVIK_APPLICATION_PROBE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(environment);
    probe.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);

    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    const QStringList expected = {
        QStringLiteral("box:Tarvik:Table1: Поле 'NT' должно быть числом."),
        QStringLiteral("box:Tarvik:диск полон."),
        QStringLiteral("box:Tarvik:Неизвестная ошибка."),
        QStringLiteral("box:Tarvik:Table1: Поле 'NT' должно быть числом."),  // a posted event fails the same way
        QStringLiteral("delivered:1"),
        QStringLiteral("shown:1"),
        QStringLiteral("box:Tarvik:не удалось прочитать строки."),
        QStringLiteral("name:Tarvik"),
    };
    EXPECT_EQ(lines, expected);
}

class ReportFailures : public ::testing::Test {
protected:
    void SetUp() override
    {
        setBoxAnswerer([this](const BoxRequest& request) {
            shown.append(request.text);
            if (onBox)
                onBox(request);
            return BoxReply{BoxAnswer::Ok, {}};
        });
    }
    void TearDown() override { setBoxAnswerer({}); }

    QStringList shown;
    std::function<void(const BoxRequest&)> onBox;
};

TEST_F(ReportFailures, EveryKindOfFailureBecomesOneErrorBox)
{
    const std::vector<std::pair<std::function<void()>, QString>> cases = {
        {[] { throw Error(QStringLiteral("Table1: Cannot modify a read-only dataset")); },
         QStringLiteral("Table1: Cannot modify a read-only dataset.")},
        {[] { throw std::invalid_argument("bad value"); }, QStringLiteral("bad value.")},
        {[] { throw 1; }, QStringLiteral("Неизвестная ошибка.")},
        {[] { throw Error(QString()); }, QString()},
    };
    for (const auto& [handler, text] : cases) {
        shown.clear();
        reportFailures(handler);
        EXPECT_EQ(shown, QStringList{text});
    }
}

TEST_F(ReportFailures, HandlerThatSucceedsShowsNothingAndRuns)
{
    bool ran = false;
    reportFailures([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ReportFailures, FailuresDuringAnOpenBoxWaitTheirTurnOnce)
{
    // While the first box is up, its event loop runs handlers that fail again:
    // the same failure twice and a new one twice.
    bool nested = false;
    onBox = [&](const BoxRequest&) {
        if (nested)
            return;
        nested = true;
        reportFailures([] { throw Error(QStringLiteral("первая")); });
        reportFailures([] { throw Error(QStringLiteral("вторая")); });
        reportFailures([] { throw Error(QStringLiteral("вторая")); });
    };
    reportFailures([] { throw Error(QStringLiteral("первая")); });
    EXPECT_EQ(shown, (QStringList{QStringLiteral("первая."), QStringLiteral("вторая.")}));

    // And the report is ready for the next failure afterwards.
    shown.clear();
    reportFailures([] { throw Error(QStringLiteral("первая")); });
    EXPECT_EQ(shown, QStringList{QStringLiteral("первая.")});
}

}  // namespace
