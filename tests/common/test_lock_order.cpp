// The library's lock order: ranked locks count per thread how often they are held, and debug
// builds stop at once when a thread takes them out of order or waits for the main thread while
// holding one. The stopping cases run in a child process (this program started again with the
// case's name), which must end with the lock-order message.

#include "common/main_thread.h"
#include "common/print_lock.h"
#include "db/lock_order.h"

#include <QProcess>
#include <QtTest>
#include <mutex>
#include <thread>

namespace {

using Secao = OrderedMutex<std::recursive_mutex, LockRank::SecaoDados>;
using Conexao = OrderedMutex<std::recursive_mutex, LockRank::Connection>;

// What a child process does, by the case's name; returns normally only when nothing stopped it.
void runCase(const QByteArray& name) {
    Secao secao;
    Conexao conexao;
    if (name == "connection-then-secao") {
        std::lock_guard a(conexao);
        std::lock_guard b(secao);
    } else if (name == "print-then-secao") {
        std::lock_guard a(PrintLock());
        std::lock_guard b(secao);
    } else if (name == "main-thread-while-holding") {
        std::thread worker([&] {
            std::lock_guard a(secao);
            runOnMainThread([] {});
        });
        QTimer::singleShot(10000, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        worker.join();
    }
}

} // namespace

class TestLockOrder : public QObject {
    Q_OBJECT

private slots:
    void countsPerThread();
    void inOrderAndAgain();
    void outOfOrderStops_data();
    void outOfOrderStops();
};

void TestLockOrder::countsPerThread() {
    Secao secao;
    QVERIFY(!lockorder::holdsAny());
    {
        std::lock_guard a(secao);
        QVERIFY(lockorder::holdsAny());
        bool other = true;
        std::thread([&] { other = lockorder::holdsAny(); }).join();
        QVERIFY(!other);
    }
    QVERIFY(!lockorder::holdsAny());
}

// The order itself, a recursive lock taken again, and a try that does not block are allowed.
void TestLockOrder::inOrderAndAgain() {
    Secao secao;
    Conexao conexao;
    {
        std::lock_guard a(secao);
        std::lock_guard b(PrintLock());
        std::lock_guard c(conexao);
        std::lock_guard d(conexao);
        std::lock_guard e(secao);
    }
    {
        std::lock_guard a(conexao);
        std::unique_lock b(secao, std::try_to_lock);
        QVERIFY(b.owns_lock());
    }
    QVERIFY(!lockorder::holdsAny());
    // From the main thread itself, runOnMainThread just runs the call.
    std::lock_guard a(secao);
    QCOMPARE(runOnMainThread([] { return 7; }), 7);
}

void TestLockOrder::outOfOrderStops_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("connection, then SecaoDados")
        << "connection-then-secao"
        << "lock order: SecaoDados taken while holding connection";
    QTest::newRow("print lock, then SecaoDados")
        << "print-then-secao"
        << "lock order: SecaoDados taken while holding print lock";
    QTest::newRow("waiting for the main thread")
        << "main-thread-while-holding"
        << "lock order: waiting for the main thread while holding SecaoDados";
}

void TestLockOrder::outOfOrderStops() {
#ifdef NDEBUG
    QSKIP("the lock order is checked in debug builds");
#endif
    QFETCH(QString, name);
    QFETCH(QString, message);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PA_LOCK_ORDER_CASE"), name);
    // The sanitizers' own reports of the deliberate stop are not this test's subject.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(30000));
    QVERIFY(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0);
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    QVERIFY2(err.contains(message), qPrintable(err));
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QByteArray name = qgetenv("PA_LOCK_ORDER_CASE");
    if (!name.isEmpty()) {
        runCase(name);
        return 0;
    }
    TestLockOrder test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_lock_order.moc"
