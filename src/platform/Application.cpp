#include "platform/Application.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <cstdio>
#include <memory>

Exception::Exception(const QString& message) : std::runtime_error(message.toStdString()) {}

QString TitleFromFileName(const QString& fileName)
{
    QString title = fileName.section(QLatin1Char('/'), -1);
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
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ShowNotice(const QString& text)
{
    // No parent: the box centres on the screen, not on the window.
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("Notice"));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

static QString FailureText(const std::exception& failure)
{
    return WithFullStop(QString::fromUtf8(failure.what()));
}

void ShowException(const std::exception& failure)
{
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), FailureText(failure),
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.exec();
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

int RunProgram(int& argc, char** argv, const std::function<QWidget*()>& makeForm)
{
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> form;
    try {
        form.reset(makeForm());
    } catch (const std::exception& failure) {
        const QString text = ClassNameOf(failure) + QStringLiteral(": ") + FailureText(failure);
        std::fprintf(stderr, "Application Error: %s\n", qPrintable(text));
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"), text,
                        QMessageBox::Ok);
        box.setObjectName(QStringLiteral("ApplicationError"));
        box.exec();
        return 1;
    }
    form->show();
    app.exec();
    return 0;
}
