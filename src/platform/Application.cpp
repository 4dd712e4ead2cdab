/*
 * Starts the toolkit, runs the main window and shows messages and failures in modal boxes.
 * RunProgram creates the QApplication, then the window, then enters the loop; a failure while the
 * window is built ends in exit code 1. Once the loop runs, RunHandler catches what escapes a
 * handler and passes it through ShowException to ShowBox, which the notices use too.
 */
#include "platform/Application.h"

#include "platform/Placement.h"
#include "platform/Termination.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QMutex>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>

// toStdString writes UTF-8 and FailureText reads UTF-8 back, so accented text survives the trip
// through what().
Exception::Exception(const QString& message) : std::runtime_error(message.toStdString()) {}

QString TitleFromFileName(const QString& fileName)
{
    QString title = fileName.section(QLatin1Char('/'), -1);
    // Without a dot indexOf gives -1, and left(-1) keeps the whole name. A name that starts with a
    // dot gives an empty title.
    title = title.left(title.indexOf(QLatin1Char('.')));
    if (title.isEmpty())
        return title;
    return title.left(1) + title.mid(1).toLower();
}

QString ApplicationTitle()
{
    return TitleFromFileName(QCoreApplication::applicationFilePath());
}

QString WithFullStop(const QString& message)
{
    // The empty test must come first, since back() needs at least one character.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

static void ShowBox(const char* name, QMessageBox::Icon icon, const QString& title,
                    const QString& text)
{
    // A modal box would hold up a program that has been told to end until someone answered it.
    if (Terminating())
        return;
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    box.setObjectName(QLatin1String(name));
    // Failure texts quote what the operator typed.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    // Room for the caption above a short text.
    box.findChild<QDialogButtonBox*>()->setMinimumWidth(200);
    CentreWhenShown(&box);
    box.exec();
}

void ShowNotice(const QString& text)
{
    ShowBox("Notice", QMessageBox::NoIcon, ApplicationTitle(), text);
}

static QString FailureText(const std::exception& failure)
{
    return WithFullStop(QString::fromUtf8(failure.what()));
}

void ShowException(const std::exception& failure)
{
    ShowBox("ErrorBox", QMessageBox::Critical, ApplicationTitle(), FailureText(failure));
}

void RunHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& failure) {
        ShowException(failure);
    }
}

static QString ClassNameOf(const std::exception& failure)
{
    if (auto* own = dynamic_cast<const Exception*>(&failure))
        return QString::fromLatin1(own->ClassName());
    return QStringLiteral("std::exception");
}

static void PrintStartUpFailure(const QString& text)
{
    std::fprintf(stderr, "Application Error: %s\n", qPrintable(text));
}

// Without a display QApplication warns, advises to reinstall and aborts. Its warnings are held
// back until it is known to have started.
static std::unique_ptr<QApplication> StartToolkit(int& argc, char** argv)
{
    static QStringList warnings;
    static QMutex warningsLock;
    // Qt takes a plain function pointer here, so the lambda can capture nothing and the list and
    // its lock are static.
    const QtMessageHandler usual = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            // Qt aborts once a fatal message's handler returns, so the program has to end inside
            // it. _Exit runs no exit handlers or destructors.
            if (type == QtFatalMsg) {
                PrintStartUpFailure(QStringLiteral("No display could be opened."));
                std::_Exit(1);
            }
            const QMutexLocker locked(&warningsLock);
            warnings << qFormatLogMessage(type, context, text);
        });
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(usual);
    const QMutexLocker locked(&warningsLock);
    for (const QString& warning : std::as_const(warnings))
        std::fprintf(stderr, "%s\n", qPrintable(warning));
    return application;
}

// When the X server goes, as it may at log-off before any signal, Qt calls exit() on the spot and
// no destructor runs. The window still gets its close event.
static void CloseAtExit(QWidget* form)
{
    // The pointer is static because an atexit function cannot capture. It turns null when the
    // window is destroyed, so a normal end sends no second event. Being constructed before the
    // registration, it is destroyed only after the function has run.
    static const QPointer<QWidget> mainForm = form;
    std::atexit([] {
        QCloseEvent close;
        if (mainForm)
            QCoreApplication::sendEvent(mainForm, &close);
    });
}

int RunProgram(char* programName, const std::function<QWidget*()>& makeForm)
{
    // Qt would obey options of its own.
    int argc = 1;
    // QApplication keeps references to argc and argv, so both live here, in the function that
    // outlasts it.
    char* argv[] = {programName, nullptr};
    const std::unique_ptr<QApplication> application = StartToolkit(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/vexaro.png")));

    // Declared after the application, the window is destroyed before it, as Qt requires of
    // widgets.
    std::unique_ptr<QWidget> form;
    try {
        form.reset(makeForm());
    } catch (const std::exception& failure) {
        const QString text = ClassNameOf(failure) + QStringLiteral(": ") + FailureText(failure);
        PrintStartUpFailure(text);
        ShowBox("ApplicationError", QMessageBox::Critical, QStringLiteral("Application Error"),
                text);
        return 1;
    }
    EndLoopsOnSignals();
    CloseAtExit(form.get());
    form->show();
    QApplication::exec();
    return 0;
}
