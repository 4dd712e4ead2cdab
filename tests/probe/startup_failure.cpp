// A program whose window cannot be built: start-up must end with "Application Error"
// and exit code 1. It prints the box it saw, then closes it.

#include "platform/Application.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

int main(int, char** argv)
{
    return RunProgram(argv[0], []() -> QWidget* {
        QTimer::singleShot(0, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            std::printf("box|%s|%s|%d\n", qPrintable(box->windowTitle()), qPrintable(box->text()),
                        int(box->icon()));
            std::fflush(stdout);
            box->accept();
        });
        throw Exception(QStringLiteral("the socket layer cannot start"));
    });
}
