// The random test of both groups: the generator and its frames, what each tick shows and
// sends, the start and stop buttons with their captions, the "Fast" boxes, and a send that
// fails inside a tick.

#include "Bench.h"
#include "platform/Application.h"
#include "platform/RunTime.h"
#include "platform/TApdComPort.h"
#include "platform/TIdTCPClient.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <termios.h>

using namespace Operator;

namespace {

const QString Connected = QStringLiteral("Ligado ao Painel");
const QString StopTest = QStringLiteral("Parar Teste Aleatório");
const QString StartTest = QStringLiteral("Iniciar Teste Aleatório");
const QString FirstCaption = QStringLiteral("Start Random Test");
// Spelled out as bytes and not built by ReferenceGenerator, so a mistake common to both generators
// would still be noticed.
const QByteArray FirstFrameBytes = QByteArray::fromHex("5B5230353033233130303030303030305D");

// Taken before any test sets the seed.
const quint32 SeedAtStart = RandSeed;

// A generator written apart from the program's, to tell what its ticks must produce.
class ReferenceGenerator
{
public:
    quint32 seed = 0;

    int Below(int n)
    {
        // The product is taken in 64 bits and cut to 32, which is the modulo 2^32 step. From seed
        // 0 the states run 1, 134775814 and so on.
        seed = quint32(quint64(seed) * 134775813u + 1u);
        // The high half of seed times n is the draw, so it lies in 0 to n - 1. Seed 134775814 with
        // n = 7 gives 943430698, which is below 2^32, so the draw is 0.
        return int((quint64(seed) * quint64(n)) >> 32);
    }

    QByteArray Frame()
    {
        // Two draws make a frame, the number first and then the letter. Swapping them would change
        // the sequence.
        int number = Below(899999999);
        // A small number is raised, not drawn again, so it keeps nine digits and costs no extra
        // draw. The first frame draws 0 and shows 100000000.
        if (number < 100000000)
            number = 100000000;
        const char letter = "RGBYCMW"[Below(7)];
        return QByteArray("[") + letter + "0503#" + QByteArray::number(number) + "]";
    }
};

// The first count frames a fresh run produces, in either group.
QList<QByteArray> Sequence(int count)
{
    // Starts from seed 0, so a test that compares with this list must set RandSeed to 0 before the
    // first tick.
    ReferenceGenerator generator;
    QList<QByteArray> frames;
    for (int i = 0; i < count; ++i)
        frames << generator.Frame();
    return frames;
}

// The caller must make sure that the list holds from + count frames, since at() doesn't allow an
// index past the end. A count of 0 gives an empty array.
QByteArray Joined(const QList<QByteArray>& frames, int from, int count)
{
    QByteArray bytes;
    for (int i = from; i < from + count; ++i)
        bytes += frames.at(i);
    return bytes;
}

// Every text a display edit shows, in order, with the time it appeared.
class DisplayRecorder
{
public:
    explicit DisplayRecorder(QLineEdit* edit)
    {
        // The times count from construction unless a test restarts the clock, as
        // fastPeriodKeepsTime does right after its start click.
        clock.start();
        // textChanged comes only when the text differs, so two equal frames in a row would be
        // recorded once. With the edit as context, the connection also ends if the edit goes
        // first.
        m_connection =
            QObject::connect(edit, &QLineEdit::textChanged, edit, [this](const QString& text) {
                texts << text.toLatin1();
                times << clock.elapsed();
            });
    }
    // The lambda holds this recorder's address, so a tick after its end must not reach it.
    ~DisplayRecorder() { QObject::disconnect(m_connection); }

    QList<QByteArray> texts;
    QList<qint64> times;
    QElapsedTimer clock;

private:
    QMetaObject::Connection m_connection;
};

// The random test's state in one line: "T1+" Timer1 on, "T2-" Timer2 off, "B9+P" Button9
// enabled showing "Parar Teste Aleatório"; S is "Start Random Test", I "Iniciar Teste
// Aleatório", any other caption shows in full.
QString TestState(const TForm1& form)
{
    const auto sign = [](bool on) { return on ? QLatin1Char('+') : QLatin1Char('-'); };
    const auto button = [&](const char* name) {
        auto* control = Find<QPushButton>(&form, name);
        const QString caption = control->text();
        // An unexpected caption is put in quotes and shown whole, so a failed comparison tells
        // what the button really said.
        const QString shown = caption == FirstCaption ? QStringLiteral("S")
                              : caption == StopTest   ? QStringLiteral("P")
                              : caption == StartTest  ? QStringLiteral("I")
                                                      : QString(u'"' + caption + u'"');
        // Cuts off the six letters of "Button": an enabled "Button12" with the first caption
        // becomes "12+S".
        return QLatin1String(name).mid(6) + sign(control->isEnabled()) + shown;
    };
    // The two button texts go in with a single arg call, so a percent sign in a caption isn't
    // taken for a place marker. A running TCP test reads "T1+ T2- B9+P B12-S".
    return QStringLiteral("T1%1 T2%2 B%3 B%4")
        .arg(sign(form.Timer1->isActive()))
        .arg(sign(form.Timer2->isActive()))
        .arg(button("Button9"), button("Button12"));
}

// Frames on a channel must be whole frames of the sequence, from its start at `from`.
void CompareWholeFrames(const QByteArray& received, const QList<QByteArray>& sequence, int from = 0)
{
    // A frame is 17 bytes: bracket, letter, "0503#", nine digits, bracket. A failure here leaves
    // only this helper; the calling test is marked as failed but runs on.
    QCOMPARE(received.size() % 17, 0);
    QCOMPARE(received, Joined(sequence, from, int(received.size() / 17)));
}

} // namespace

class tst_random : public QObject
{
    Q_OBJECT

private slots:
    void generatorDraws();
    void ticksShowTheSequence_data();
    void ticksShowTheSequence();
    void firstFrameOnTheWire_data();
    void firstFrameOnTheWire();
    void sequenceRunsOnAcrossGroups();
    void startAndStop_data();
    void startAndStop();
    void serialPortClosedDuringTest();
    void tcpTestWithLinkDown();
    void fastSetsTcpPeriod_data();
    void fastSetsTcpPeriod();
    void fastChangeRearmsRunningTimer();
    void unchangedPeriodKeepsTimerArmed();
    void fastPeriodKeepsTime();
    void tcpSendFailureInTick();
    void deadSerialLineBringsOneBox();
    void failingTicksStackNoBoxes();
};

void tst_random::generatorDraws()
{
    // The generator must not be seeded from the clock or the like: the fixed frames expected below
    // hold only for a run that begins at 0.
    QCOMPARE(SeedAtStart, quint32(0));
    RandSeed = 0;
    // Worked by hand: the state goes from 0 to 1, and 899999999 times 1 shifted right by 32 bits
    // is 0. The state moves on even though the draw is 0.
    QCOMPARE(RandomBelow(899999999), 0);
    QCOMPARE(RandSeed, quint32(1));
    QCOMPARE(RandomBelow(7), 0);
    QCOMPARE(RandSeed, quint32(134775814));

    // The largest n must not overflow the product.
    ReferenceGenerator reference;
    reference.seed = RandSeed;
    // With n = 1 the draw can only be 0, yet the state still advances. 2147483647 is the largest
    // int, and its product with a 32-bit seed stays below 2^63.
    for (int n : {1, 2, 7, 10, 100000, 899999999, 2147483647}) {
        for (int i = 0; i < 2000; ++i) {
            const int drawn = RandomBelow(n);
            QCOMPARE(drawn, reference.Below(n));
            QVERIFY(drawn >= 0 && drawn < n);
            // Equal draws alone could hide a different state, above all for small n, so the state
            // is compared after each draw.
            QCOMPARE(RandSeed, reference.seed);
        }
    }
}

void tst_random::ticksShowTheSequence_data()
{
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("otherDisplay");

    // A row names the tick handler, the edit it must fill and the other group's edit, which must
    // stay empty.
    QTest::newRow("TCP") << "Timer1Timer"
                         << "Edit2"
                         << "Edit4";
    QTest::newRow("serial") << "Timer2Timer"
                            << "Edit4"
                            << "Edit2";
}

void tst_random::ticksShowTheSequence()
{
    QFETCH(QString, handler);
    QFETCH(QString, display);
    QFETCH(QString, otherDisplay);

    // The seed is one global that lives on from test to test, so any test that compares frames
    // puts it back first.
    RandSeed = 0;
    ModalCatcher catcher;
    TForm1 form;
    form.show();
    auto* edit = Find<QLineEdit>(&form, qPrintable(display));
    const QString frameEdits =
        Find<QLineEdit>(&form, "Edit1")->text() + '|' + Find<QLineEdit>(&form, "Edit3")->text();
    // The edits and the timer and button state are noted before the ticks and compared after them,
    // to catch side effects.
    const QString state = TestState(form);

    const int ticks = 3000;
    const QList<QByteArray> expected = Sequence(ticks);
    const QRegularExpression shape(QStringLiteral("^\\[[RGBYCMW]0503#\\d{9}\\]$"));
    QByteArray letters;
    for (int i = 0; i < ticks; ++i) {
        // Both channels are down: a tick only shows its frame.
        QVERIFY(QMetaObject::invokeMethod(&form, qPrintable(handler)));
        const QString frame = edit->text();
        QCOMPARE(frame.toLatin1(), expected.at(i));
        QVERIFY2(shape.match(frame).hasMatch(), qPrintable(frame));
        // The digits follow the seven characters of "[R0503#", so they stand at positions 7 to 15.
        const int number = frame.mid(7, 9).toInt();
        // The upper bound is exclusive because the draw is below 899999999; the lower one comes
        // from the raise to 100000000.
        QVERIFY2(number >= 100000000 && number < 899999999, qPrintable(frame));
        letters += frame.at(1).toLatin1();
    }

    // These literals don't depend on ReferenceGenerator, so they pin the sequence even if it and
    // the program went wrong in the same way.
    QCOMPARE(letters.left(12), QByteArray("RGCGBYMBBBMB"));
    // Frames 0, 5, 6 and 7 carry the lowest number allowed, so the lower bound is really met
    // within the first few ticks.
    QCOMPARE(expected.at(0), QByteArray("[R0503#100000000]"));
    QCOMPARE(expected.at(5), QByteArray("[Y0503#100000000]"));
    QCOMPARE(expected.at(6), QByteArray("[M0503#100000000]"));
    QCOMPARE(expected.at(7), QByteArray("[B0503#100000000]"));
    for (char letter : QByteArray("RGBYCMW"))
        QVERIFY2(letters.contains(letter), QByteArray(1, letter).constData());

    // A tick touches nothing but its display edit.
    QCOMPARE(Find<QLineEdit>(&form, qPrintable(otherDisplay))->text(), QString());
    QCOMPARE(Find<QLineEdit>(&form, "Edit1")->text() + '|' +
                 Find<QLineEdit>(&form, "Edit3")->text(),
             frameEdits);
    QCOMPARE(TestState(form), state);
    // The display stays disabled through the ticks, so the operator can't type into it.
    QVERIFY(!edit->isEnabled());
    QCOMPARE(catcher.boxes.size(), 0);
}

void tst_random::firstFrameOnTheWire_data()
{
    QTest::addColumn<bool>("serial");
    QTest::newRow("TCP") << false;
    QTest::newRow("serial") << true;
}

void tst_random::firstFrameOnTheWire()
{
    QFETCH(bool, serial);

    RandSeed = 0;
    Bench bench;
    QVERIFY(bench.Up("both"));
    // Set before the start click, so the test waits 20 ms for a tick and not the real second.
    bench.form.Timer1->setInterval(20);
    bench.form.Timer2->setInterval(20);
    const char* button = serial ? "Button12" : "Button9";
    auto* display = bench.Get<QLineEdit>(serial ? "Edit4" : "Edit2");

    Click(&bench.form, button);
    QVERIFY(serial ? bench.serial.WaitForBytes(17) : bench.tcp.WaitForBytes(17));
    // The second click on the same button stops the test. Only then are the bytes gathered, so the
    // count can't grow during the comparisons.
    Click(&bench.form, button);
    const QByteArray received = serial ? bench.serial.Settle() : bench.tcp.Settle();
    const QByteArray silent = serial ? bench.tcp.Received() : bench.serial.Received();

    QCOMPARE(received.left(17), FirstFrameBytes);
    // Ticks may have come in before the stop; each is one more whole frame, nothing else.
    const QList<QByteArray> expected = Sequence(int(received.size() / 17) + 1);
    CompareWholeFrames(received, expected);
    // The edit must show the frame sent last, which is the final 17 bytes on the wire.
    QCOMPARE(display->text().toLatin1(), received.right(17));
    QCOMPARE(silent, QByteArray());
    QCOMPARE(bench.catcher.boxes.size(), 0);
}

void tst_random::sequenceRunsOnAcrossGroups()
{
    RandSeed = 0;
    Bench bench;
    QVERIFY(bench.Up("both"));
    DisplayRecorder serialShown(bench.Get<QLineEdit>("Edit4"));
    const QList<QByteArray> expected = Sequence(100);

    // Three TCP ticks by hand; the timer's own would come long after the stop.
    bench.form.Timer1->setInterval(60000);
    Click(&bench.form, "Button9");
    // The handler is called directly, so exactly three frames are drawn, however slow the machine
    // is.
    for (int i = 0; i < 3; ++i)
        bench.form.Timer1Timer();
    Click(&bench.form, "Button9");
    QCOMPARE(bench.tcp.WaitAndSettle(3 * 17), Joined(expected, 0, 3));

    bench.form.Timer2->setInterval(20);
    Click(&bench.form, "Button12");
    QVERIFY(bench.serial.WaitForBytes(17));
    Click(&bench.form, "Button12");
    const QByteArray received = bench.serial.Settle();

    // first() needs a list that isn't empty, so this check must come before it.
    QVERIFY(!serialShown.texts.isEmpty());
    // Both groups draw from one seed: TCP used frames 0 to 2, so the serial group goes on with
    // frame 3 and doesn't begin anew.
    QCOMPARE(serialShown.texts.first(), expected.at(3));
    QCOMPARE(serialShown.texts.first().at(1), 'G');
    QCOMPARE(serialShown.texts, expected.mid(3, serialShown.texts.size()));
    CompareWholeFrames(received, expected, 3);
    // Each frame shown was also sent: the byte count is 17 times the number of texts.
    QCOMPARE(received.size(), serialShown.texts.size() * 17);
    QCOMPARE(bench.tcp.Received().size(), 3 * 17);
    QCOMPARE(bench.catcher.boxes.size(), 0);
}

void tst_random::startAndStop_data()
{
    // Steps: "connect"/"disconnect" the TCP group, "open"/"close" the serial port, or a
    // click on the named button. Each step is followed by the state it must leave.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("states");

    // A start disables the other group's button and turns the caption to P; a stop enables both
    // buttons and leaves I, not the first caption S.
    QTest::newRow("each test started and stopped with both channels up")
        << QStringList{"open", "connect", "Button9", "Button9", "Button12", "Button12"}
        << QStringList{"T1- T2- B9-S B12+S", "T1- T2- B9+S B12+S", "T1+ T2- B9+P B12-S",
                       "T1- T2- B9+I B12+S", "T1- T2+ B9-I B12+P", "T1- T2- B9+I B12+I"};
    // The port is never opened in this row. The stop in step 3 enables Button12 all the same, and
    // the serial test then starts and stops without a port.
    QTest::newRow("TCP stop enables Button12 with the port closed")
        << QStringList{"connect", "Button9", "Button9", "Button12", "Button12", "Button12"}
        << QStringList{"T1- T2- B9+S B12-S", "T1+ T2- B9+P B12-S", "T1- T2- B9+I B12+S",
                       "T1- T2+ B9-I B12+P", "T1- T2- B9+I B12+I", "T1- T2+ B9-I B12+P"};
    QTest::newRow("serial stop enables Button9 while disconnected")
        << QStringList{"open", "Button12", "Button12", "Button9", "Button9"}
        << QStringList{"T1- T2- B9-S B12+S", "T1- T2+ B9-S B12+P", "T1- T2- B9+S B12+I",
                       "T1+ T2- B9+P B12-I", "T1- T2- B9+I B12+I"};
    // The TCP start turns Timer2 off but leaves Button12 showing P. The last click therefore
    // starts the serial test under the stop caption: the timer decides what a click does, not the
    // text.
    QTest::newRow("TCP start stops the serial test")
        << QStringList{"open", "Button12", "connect", "Button9", "Button9", "Button12"}
        << QStringList{"T1- T2- B9-S B12+S", "T1- T2+ B9-S B12+P", "T1- T2+ B9+S B12+P",
                       "T1+ T2- B9+P B12-P", "T1- T2- B9+I B12+P", "T1- T2+ B9-I B12+P"};
    // The mirror case: Button9 keeps P while its timer is off. After the serial stop a click on it
    // starts the TCP test.
    QTest::newRow("serial start stops the TCP test")
        << QStringList{"connect", "Button9", "open", "Button12", "Button12", "Button9"}
        << QStringList{"T1- T2- B9+S B12-S", "T1+ T2- B9+P B12-S", "T1+ T2- B9+P B12+S",
                       "T1- T2+ B9-P B12+P", "T1- T2- B9+P B12+I", "T1+ T2- B9+P B12-I"};
    // Disconnect turns Timer1 off and disables Button9. Button12 stays disabled though the port is
    // open, until a TCP start and stop enable it again in the last step.
    QTest::newRow("Disconnect ends the TCP test and keeps its caption")
        << QStringList{"open", "connect", "Button9", "disconnect", "connect", "Button9", "Button9"}
        << QStringList{"T1- T2- B9-S B12+S", "T1- T2- B9+S B12+S", "T1+ T2- B9+P B12-S",
                       "T1- T2- B9-P B12-S", "T1- T2- B9+P B12-S", "T1+ T2- B9+P B12-S",
                       "T1- T2- B9+I B12+S"};
    QTest::newRow("Disconnect leaves the serial test running")
        << QStringList{"open", "connect", "Button12", "disconnect", "Button12"}
        << QStringList{"T1- T2- B9-S B12+S", "T1- T2- B9+S B12+S", "T1- T2+ B9-S B12+P",
                       "T1- T2+ B9-S B12+P", "T1- T2- B9+S B12+I"};
    // Step 4 clicks a disabled button, so the state must not change. Reopening the port enables
    // Button12 again with the test still running, and the last click stops it.
    QTest::newRow("closing the port leaves the serial test running")
        << QStringList{"open", "Button12", "close", "Button12", "open", "Button12"}
        << QStringList{"T1- T2- B9-S B12+S", "T1- T2+ B9-S B12+P", "T1- T2+ B9-S B12-P",
                       "T1- T2+ B9-S B12-P", "T1- T2+ B9-S B12+P", "T1- T2- B9+S B12+I"};
}

void tst_random::startAndStop()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, states);
    // The loop reads both lists with one index, so a row with lists of different length must end
    // here.
    QCOMPARE(steps.size(), states.size());

    Bench bench;
    QCOMPARE(TestState(bench.form), QStringLiteral("T1- T2- B9-S B12-S"));

    for (int i = 0; i < steps.size(); ++i) {
        // The first "open" finds no port name yet and goes through the helper with the bench's
        // line; a later one in the same row only clicks Button10, as the name is already set.
        const QString& step = steps.at(i);
        if (step == QLatin1String("connect"))
            ConnectTcp(bench.form, bench.tcp);
        else if (step == QLatin1String("disconnect"))
            Click(&bench.form, "Button2");
        else if (step == QLatin1String("open") && bench.form.Port1->PortName.isEmpty())
            OpenSerial(bench.form, bench.serial, bench.catcher);
        else if (step == QLatin1String("open"))
            Click(&bench.form, "Button10");
        else if (step == QLatin1String("close"))
            Click(&bench.form, "Button17");
        else
            Click(&bench.form, qPrintable(step));
        // The message names the step and both states, since a bare failure would not tell which
        // click of the row went wrong.
        QVERIFY2(TestState(bench.form) == states.at(i),
                 qPrintable(QStringLiteral("after step %1 (%2): %3, expected %4")
                                .arg(i + 1)
                                .arg(step, TestState(bench.form), states.at(i))));
    }
    // Starts and stops show nothing; the only boxes are the connect notices.
    for (const ShownBox& box : std::as_const(bench.catcher.boxes))
        QCOMPARE(box.text, Connected);
    // Whatever ran was started at the real period and never ticked in so short a time.
    QCOMPARE(bench.form.Timer1->interval(), 1000);
    QCOMPARE(bench.form.Timer2->interval(), 1000);
}

void tst_random::serialPortClosedDuringTest()
{
    RandSeed = 0;
    Bench bench;
    QVERIFY(bench.OpenSerial());
    DisplayRecorder shown(bench.Get<QLineEdit>("Edit4"));
    // 400 frames cover 8 seconds of ticks at 20 ms, more than the waits here should need, so mid()
    // and Joined stay within the list.
    const QList<QByteArray> expected = Sequence(400);
    bench.form.Timer2->setInterval(20);

    Click(&bench.form, "Button12");
    QVERIFY(bench.serial.WaitForBytes(2 * 17));
    Click(&bench.form, "Button17");
    QVERIFY(!bench.form.Port1->Open());
    // What has arrived once the port is closed and the line quiet is the reference; later ticks
    // must not add a byte to it.
    const QByteArray sent = bench.serial.Settle(50);
    const qsizetype shownAtClose = shown.texts.size();

    // Four more texts after the close prove that the timer still ticks and the display still
    // follows, with nowhere to send.
    QTRY_VERIFY(shown.texts.size() >= shownAtClose + 4);
    QCOMPARE(bench.serial.Settle(), sent);
    CompareWholeFrames(sent, expected);
    // The shown frames run on without a gap across the close, so a tick draws its frame whether or
    // not it can send it.
    QCOMPARE(shown.texts, expected.mid(0, shown.texts.size()));
    QVERIFY(bench.form.Timer2->isActive());
    QCOMPARE(TestState(bench.form), QStringLiteral("T1- T2+ B9-S B12-P"));
    QCOMPARE(bench.catcher.boxes.size(), 0);
}

void tst_random::tcpTestWithLinkDown()
{
    RandSeed = 0;
    Bench bench;
    // The link was up once; a serial start and stop then enable Button9 without it.
    QVERIFY(bench.ConnectTcp());
    Click(&bench.form, "Button2");
    QVERIFY(bench.OpenSerial());
    Click(&bench.form, "Button12");
    Click(&bench.form, "Button12");
    // Takes away the connect notice, so the count of 0 at the end is about the ticks alone.
    bench.catcher.Clear();
    QVERIFY(!bench.form.Cli1->IsConnected());
    DisplayRecorder shown(bench.Get<QLineEdit>("Edit2"));
    bench.form.Timer1->setInterval(20);

    Click(&bench.form, "Button9");
    QCOMPARE(TestState(bench.form), QStringLiteral("T1+ T2- B9+P B12-I"));
    QTRY_VERIFY(shown.texts.size() >= 4);

    // The list begins at frame 0: the short serial start and stop ran at the real period of a
    // second and so used up no draw.
    QCOMPARE(shown.texts, Sequence(int(shown.texts.size())));
    QCOMPARE(bench.tcp.Settle(), QByteArray());
    QCOMPARE(bench.serial.Received(), QByteArray());
    // Still the one connection from the beginning: a tick on a link that is down doesn't connect
    // again.
    QCOMPARE(bench.tcp.Connections(), 1);
    QCOMPARE(bench.catcher.boxes.size(), 0);
    QCOMPARE(bench.Get<QLineEdit>("Edit4")->text(), QString());
}

void tst_random::fastSetsTcpPeriod_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QList<int>>("periods");

    QTest::newRow("Cb2 checked") << QStringList{"Cb2"} << QList<int>{500};
    QTest::newRow("Cb2 checked and unchecked")
        << QStringList{"Cb2", "Cb2", "Cb2"} << QList<int>{500, 1000, 500};
    // CB1 leaves the period as it is, here at 1000 and in the next row at 500. Only Cb2 changes
    // it.
    QTest::newRow("CB1 alone") << QStringList{"CB1", "CB1"} << QList<int>{1000, 1000};
    QTest::newRow("CB1 while Cb2 checked")
        << QStringList{"Cb2", "CB1", "CB1"} << QList<int>{500, 500, 500};
    QTest::newRow("Cb2 while CB1 checked")
        << QStringList{"CB1", "Cb2", "Cb2"} << QList<int>{1000, 500, 1000};
}

void tst_random::fastSetsTcpPeriod()
{
    QFETCH(QStringList, clicks);
    QFETCH(QList<int>, periods);

    Bench bench;
    QVERIFY(bench.Up("both"));
    const QString state = TestState(bench.form);

    // Mirrors what both boxes should show, so a click that also toggled the other box would be
    // caught.
    bool checked[2] = {false, false};
    for (int i = 0; i < clicks.size(); ++i) {
        const int box = clicks.at(i) == QLatin1String("CB1") ? 0 : 1;
        Click(&bench.form, qPrintable(clicks.at(i)));
        checked[box] = !checked[box];
        QCOMPARE(bench.Get<QCheckBox>("CB1")->isChecked(), checked[0]);
        QCOMPARE(bench.Get<QCheckBox>("Cb2")->isChecked(), checked[1]);
        QCOMPARE(bench.form.Timer1->interval(), periods.at(i));
        // Timer2 must keep its 1000 ms whichever box is clicked.
        QCOMPARE(bench.form.Timer2->interval(), 1000);
    }
    // A "Fast" box starts nothing and sends nothing.
    QCOMPARE(TestState(bench.form), state);
    QCOMPARE(bench.tcp.Settle(50), QByteArray());
    QCOMPARE(bench.serial.Received(), QByteArray());
    QCOMPARE(bench.catcher.boxes.size(), 0);
}

void tst_random::fastChangeRearmsRunningTimer()
{
    Bench bench;
    QVERIFY(bench.Up("both"));

    Click(&bench.form, "Button9");
    // Sets up the next check: with more than 500 ms left, a value of at most 500 after the click
    // can only come from a new start of the timer.
    QVERIFY(bench.form.Timer1->remainingTime() > 500);
    Click(&bench.form, "Cb2");
    // Left armed with the old period, the next tick would still be a second away.
    QVERIFY(bench.form.Timer1->isActive());
    QVERIFY2(bench.form.Timer1->remainingTime() <= 500,
             qPrintable(QString::number(bench.form.Timer1->remainingTime())));
    // Back to 1000 ms. At most 500 ms were left before this click, so more than 800 after it shows
    // that the full period began again.
    Click(&bench.form, "Cb2");
    QVERIFY(bench.form.Timer1->isActive());
    QVERIFY2(bench.form.Timer1->remainingTime() > 800,
             qPrintable(QString::number(bench.form.Timer1->remainingTime())));

    // A stopped timer keeps its period for the next start.
    Click(&bench.form, "Cb2");
    Click(&bench.form, "Button9");
    QVERIFY(!bench.form.Timer1->isActive());
    QCOMPARE(bench.form.Timer1->interval(), 500);
    Click(&bench.form, "Button9");
    QVERIFY(bench.form.Timer1->isActive());
    QVERIFY(bench.form.Timer1->remainingTime() <= 500);
    Click(&bench.form, "Button9");
}

void tst_random::unchangedPeriodKeepsTimerArmed()
{
    Bench bench;
    QVERIFY(bench.Up("both"));

    Click(&bench.form, "Button9");
    // About 600 ms should be left after this wait, far enough from both ends to tell a running
    // timer from a new one.
    QTest::qWait(400);
    const int before = bench.form.Timer1->remainingTime();
    // Below 150 the timer could fire during the click and start its next period; above 850 a
    // re-armed timer near 1000 would be hard to tell apart.
    if (before < 150 || before > 850)
        QSKIP("the machine is too busy to tell a re-armed timer from a running one");
    // CB1 sets the period Cb2 already gave: the running timer must go on undisturbed.
    Click(&bench.form, "CB1");
    // A running timer can only have less time left than before. Set anew, it would stand near
    // 1000, above any value that passed the check.
    const int after = bench.form.Timer1->remainingTime();
    QVERIFY2(after <= before,
             qPrintable(QStringLiteral("%1 ms, then %2 ms").arg(before).arg(after)));
    QCOMPARE(bench.form.Timer1->interval(), 1000);
    Click(&bench.form, "Button9");
}

void tst_random::fastPeriodKeepsTime()
{
    RandSeed = 0;
    Bench bench;
    QVERIFY(bench.Up("both"));
    Click(&bench.form, "Cb2");
    bench.catcher.Clear();
    DisplayRecorder shown(bench.Get<QLineEdit>("Edit2"));

    // Ticks at 0.5, 1.0, 1.5 and 2.0 s; a late or drifting timer loses the fourth, an
    // early one gains a fifth.
    Click(&bench.form, "Button9");
    // Restarted right after the start click, so the recorded times count from the moment the timer
    // was armed.
    shown.clock.restart();
    // 2250 ms lies midway between the fourth tick at 2000 and the fifth at 2500, which leaves 250
    // ms of slack on both sides.
    QTest::qWait(2250);
    Click(&bench.form, "Button9");
    int ticks = 0;
    // On a slow machine a fifth tick may slip in before the stop click. It isn't counted here, but
    // its frame is still expected on the wire below.
    while (ticks < shown.times.size() && shown.times.at(ticks) <= 2250)
        ++ticks;
    QVERIFY2(ticks == 4, qPrintable(QStringLiteral("%1 ticks in 2.25 s").arg(ticks)));
    const int frames = int(shown.texts.size());
    QCOMPARE(bench.tcp.WaitAndSettle(frames * 17), Joined(Sequence(frames), 0, frames));
    QCOMPARE(bench.serial.Received(), QByteArray());
    QCOMPARE(bench.catcher.boxes.size(), 0);
}

void tst_random::tcpSendFailureInTick()
{
    RandSeed = 0;
    Bench bench;
    QVERIFY(bench.ConnectTcp());
    // The default action of SIGPIPE ends the process, so a send that raised it on the broken link
    // would kill the test outright.
    const SigPipeDefault sigPipe;
    auto* display = bench.Get<QLineEdit>("Edit2");
    DisplayRecorder shown(display);
    const QList<QByteArray> expected = Sequence(400);
    // -1 stands for no box so far, since 0 would be a possible number of texts.
    qsizetype shownAtBox = -1;
    // Runs while the error box is open. Three more texts must appear in that time, so the box may
    // not hold up the timer.
    bench.catcher.whileOpen = [&](QMessageBox*) {
        shownAtBox = shown.texts.size();
        QTRY_VERIFY2(shown.texts.size() >= shownAtBox + 3, "no ticks under their own error box");
    };
    bench.form.Timer1->setInterval(20);

    Click(&bench.form, "Button9");
    // At least one frame must get through first, so that the failure falls in a later tick and not
    // in the first one.
    QVERIFY(bench.tcp.WaitForBytes(17));
    bench.tcp.ResetLinks();
    QTRY_VERIFY(shownAtBox >= 0);
    // One text more than the three awaited under the box, so the test also sees a tick beyond
    // them.
    QTRY_VERIFY(shown.texts.size() >= shownAtBox + 4);

    // The failed send leaves the client disconnected, and the ticks after it only show their
    // frames, so no second box comes.
    QCOMPARE(bench.catcher.boxes.size(), 1);
    const ShownBox& failure = bench.catcher.boxes.first();
    QCOMPARE(failure.kind, QStringLiteral("ErrorBox"));
    QCOMPARE(failure.icon, QMessageBox::Critical);
    // Which reason is given depends on timing: a send that meets the reset reports it, while one
    // on a socket already known to be broken gets the other.
    QVERIFY2(failure.text == QLatin1String("Send failed: Connection reset by peer.") ||
                 failure.text == QLatin1String("Send failed: Broken pipe."),
             qPrintable(failure.text));
    QVERIFY(shownAtBox > 0);

    QVERIFY(bench.form.Timer1->isActive());
    QVERIFY(!bench.form.Cli1->IsConnected());
    // The failed tick used up one draw like the others, so the display shows no gap and no repeat.
    QCOMPARE(shown.texts, expected.mid(0, shown.texts.size()));
    CompareWholeFrames(bench.tcp.Received(), expected);
    QCOMPARE(bench.tcp.Connections(), 1);
    // The test still counts as running after the failure, and Button9 stays enabled so the
    // operator can stop it.
    QCOMPARE(TestState(bench.form), QStringLiteral("T1+ T2- B9+P B12-S"));
    Click(&bench.form, "Button9");
    QVERIFY(bench.catcher.boxes.size() == 1);
}

void tst_random::deadSerialLineBringsOneBox()
{
    Bench bench;
    QVERIFY(bench.OpenSerial());
    bench.form.Timer2->setInterval(20);

    Click(&bench.form, "Button12");
    QVERIFY(bench.serial.WaitForBytes(17));
    // From here on a write to the line fails with an input/output error, which the expected text
    // below quotes.
    bench.serial.HangUp();
    QTRY_VERIFY(!bench.catcher.boxes.isEmpty());
    // Made only after the box has come up, so the four texts awaited next all belong to later
    // ticks.
    DisplayRecorder shown(bench.Get<QLineEdit>("Edit4"));
    QTRY_VERIFY(shown.texts.size() >= 4);
    Click(&bench.form, "Button12");

    const QString text =
        QStringLiteral("Serial port %1 failed: Input/output error.").arg(bench.serial.SlavePath());
    QCOMPARE(bench.catcher.Texts(), QStringList{text});
    QCOMPARE(bench.catcher.boxes[0].kind, QStringLiteral("ErrorBox"));
    // The failure closes the port, which is why the ticks after it have nothing to send and bring
    // no further box.
    QVERIFY(!bench.form.Port1->Open());
    QCOMPARE(TestState(bench.form), QStringLiteral("T1- T2- B9+S B12+I"));
}

void tst_random::failingTicksStackNoBoxes()
{
    Bench bench;
    QVERIFY(bench.OpenSerial());
    // A stalled line with a full buffer fails every tick.
    QCOMPARE(::tcflow(bench.serial.Slave(), TCOOFF), 0);
    // Fills the output buffer to its full size, so the next 17-byte frame finds no room.
    bench.form.Port1->SendText(QByteArray(TApdComPort::OutSize, 'x'));
    DisplayRecorder shown(bench.Get<QLineEdit>("Edit4"));
    int closed = 0;
    bench.catcher.whileOpen = [&](QMessageBox*) {
        // The catcher's list includes the box now open: with one closed before, the second makes
        // 2. A larger count would mean that another opened on top.
        if (bench.catcher.boxes.size() > closed + 1)
            qFatal("a box on top of a tick's box");
        const qsizetype shownAtBox = shown.texts.size();
        // Three more ticks fail while this box is open, and none of them may bring a box of its
        // own.
        const bool ticked = QTest::qWaitFor([&] { return shown.texts.size() >= shownAtBox + 3; });
        // The second box ends the test. It also ends if no ticks came, so a failure can't go on
        // producing boxes for ever.
        if (++closed == 2 || !ticked)
            bench.form.Timer2->stop();
    };
    bench.form.Timer2->setInterval(20);

    Click(&bench.form, "Button12");

    QTRY_VERIFY(!bench.form.Timer2->isActive());
    // Once the first box is closed, a failing tick may report again: failures are held back only
    // while a box is open.
    QCOMPARE(closed, 2);
    QCOMPARE(bench.catcher.boxes.size(), 2);
    QVERIFY(bench.catcher.boxes[1].text.startsWith("Serial output buffer full"));
    // Unlike the dead line in deadSerialLineBringsOneBox, a full buffer leaves the port open.
    QVERIFY(bench.form.Port1->Open());
}

QTEST_MAIN(tst_random)
#include "tst_random.moc"
