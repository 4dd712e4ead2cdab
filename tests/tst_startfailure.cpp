/*
 * Runs a separate probe program whose startup fails and checks what it leaves behind: a normal
 * exit with code 1, one described error box on standard output and the same message on standard
 * error. The test opens no window itself; QMessageBox supplies just the icon's number.
 */
#include <QMessageBox>
#include <QProcess>
#include <QTest>

class tst_startfailure : public QObject
{
    Q_OBJECT

private slots:
    void failureBeforeTheWindowEndsWithCodeOne();
};

void tst_startfailure::failureBeforeTheWindowEndsWithCodeOne()
{
    QProcess probe;
    probe.start(QStringLiteral(STARTUP_FAILURE_PROBE), {});
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(),
             QStringLiteral("box|Application Error|Exception: the socket layer cannot start.|%1")
                 .arg(int(QMessageBox::Critical)));
    QVERIFY(probe.readAllStandardError().contains(
        "Application Error: Exception: the socket layer cannot start.\n"));
}

QTEST_GUILESS_MAIN(tst_startfailure)
#include "tst_startfailure.moc"
